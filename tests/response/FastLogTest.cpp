// The vectorisable logarithm the magnitude curves are computed with, against std::log10 in extended
// precision, over the whole range of positive normal doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "response/FastLog.h"

namespace korvade::response {
namespace {

// 10·log10(x / y) in extended precision: what a magnitude curve point in dB should be.
long double ExactDb(double x, double y) {
    return 10.0L * (std::log10(static_cast<long double>(x)) - std::log10(static_cast<long double>(y)));
}

// The bound is a few units in the last place of the result: 2e-15 of the value in dB, plus 1e-15 dB
// for values near 0 dB (10·log10 of ratios close to 1). Below 1e-12 dB from −300 to +20 dB, where
// the stated requirement is 1e-6 dB.
void ExpectWithinBound(double x, double y) {
    const long double exact = ExactDb(x, y);
    const long double error = std::fabs(10.0L * Log10Ratio(x, y) - exact);
    ASSERT_LE(error, 2e-15L * std::fabs(exact) + 1e-15L) << "x " << x << " y " << y << " exact " << exact;
}

TEST(FastLog, AgreesWithTheLogarithmOverTheWholeNormalRange) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(std::numeric_limits<double>::min_exponent - 1,
                                                 std::numeric_limits<double>::max_exponent - 1);
    for (int n = 0; n < 200000; ++n) {
        ExpectWithinBound(std::ldexp(mantissa(random), exponent(random)), std::ldexp(mantissa(random), exponent(random)));
    }
    // The ends of the range, powers of two and values where the mantissas are within a factor √2.
    const double kMin = std::numeric_limits<double>::min();
    const double kMax = std::numeric_limits<double>::max();
    for (double x : {kMin, kMax, 1.0, 2.0, 0.5, 10.0, 1e-12, 1e12, std::sqrt(2.0), 1.0 / std::sqrt(2.0)}) {
        for (double y : {kMin, kMax, 1.0, 1.5, std::nextafter(std::sqrt(2.0), 2.0), 3.0, 1e-300}) ExpectWithinBound(x, y);
    }
}

// The region the curves live in: |H|² from the deep stop band (−300 dB) to a +20 dB boost, and
// ratios close to 1 (curves near 0 dB), where the result is small and only an absolute error counts.
TEST(FastLog, AgreesWithTheLogarithmFromMinusThreeHundredToPlusTwentyDecibels) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> decibels(-300.0, 20.0);
    std::uniform_real_distribution<double> scale(-30.0, 30.0);
    for (int n = 0; n < 200000; ++n) {
        const double y = std::pow(10.0, scale(random));
        const double x = y * std::pow(10.0, decibels(random) / 10.0);
        ExpectWithinBound(x, y);
    }
    for (int k = -60; k <= 60; ++k) {
        const double y = 0.75;
        ExpectWithinBound(y * (1.0 + std::ldexp(static_cast<double>(k), -40)), y);
    }
}

TEST(FastLog, KnownValues) {
    EXPECT_EQ(Log10Ratio(1000.0, 1.0), 3.0);
    EXPECT_EQ(Log10Ratio(1.0, 100.0), -2.0);
    EXPECT_EQ(Log10Ratio(7.25, 7.25), 0.0);
    EXPECT_FALSE(std::signbit(Log10Ratio(7.25, 7.25)));
    EXPECT_NEAR(Log10Ratio(2.0, 1.0), 0.30102999566398120, 1e-16);
    EXPECT_NEAR(Log10Ratio(std::numeric_limits<double>::max(), std::numeric_limits<double>::min()), 616.0, 1.0);
}

TEST(FastLog, RangeIsThePositiveNormalNumbers) {
    const double kMin = std::numeric_limits<double>::min();
    const double kMax = std::numeric_limits<double>::max();
    for (double x : {kMin, kMax, 1.0, 3.5e-200, 7e250}) EXPECT_TRUE(InLogRange(x)) << x;
    for (double x : {0.0, -0.0, kMin / 2.0, std::numeric_limits<double>::denorm_min(), -1.0, -kMin,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), std::nextafter(kMin, 0.0)}) {
        EXPECT_FALSE(InLogRange(x)) << x;
    }
}

}  // namespace
}  // namespace korvade::response
