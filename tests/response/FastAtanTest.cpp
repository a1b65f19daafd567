// The vectorisable arctangent the phase curves are computed with, against std::atan in extended
// precision, from tiny to huge arguments of both signs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "response/FastAtan.h"

namespace korvade::response {
namespace {

// Within 4.5e-16 of the value (two units in the last place; the result is at most π/2) plus 1e-300
// for arguments near zero, where atan x ≈ x.
void ExpectWithinBound(double x) {
    const long double exact = std::atan(static_cast<long double>(x));
    const long double error = std::fabs(static_cast<long double>(FastAtan(x)) - exact);
    ASSERT_LE(error, 4.5e-16L * std::fabs(exact) + 1e-300L) << "x " << x << " exact " << exact;
}

TEST(FastAtan, AgreesWithTheArctangentFromTinyToHugeArguments) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> decade(-20.0, 20.0);
    std::uniform_real_distribution<double> uniform(-4.0, 4.0);
    for (int n = 0; n < 200000; ++n) {
        ExpectWithinBound(std::pow(10.0, decade(random)) * (n % 2 == 0 ? 1.0 : -1.0));
        ExpectWithinBound(uniform(random));
    }
    // Around the points where the reduction changes its centre (1/8, 3/8, 5/8, 7/8 and 1, and their
    // reciprocals).
    for (double edge : {0.125, 0.375, 0.625, 0.875, 1.0, 8.0, 8.0 / 3.0, 1.6, 8.0 / 7.0}) {
        for (int k = -4; k <= 4; ++k) {
            ExpectWithinBound(edge + k * std::numeric_limits<double>::epsilon() * edge);
            ExpectWithinBound(-(edge + k * std::numeric_limits<double>::epsilon() * edge));
        }
    }
    for (double x : {1e-300, 1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::denorm_min()}) {
        ExpectWithinBound(x);
        ExpectWithinBound(-x);
    }
}

TEST(FastAtan, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FastAtan(0.0), 0.0);
    EXPECT_FALSE(std::signbit(FastAtan(0.0)));
    EXPECT_TRUE(std::signbit(FastAtan(-0.0)));
    EXPECT_EQ(FastAtan(inf), std::numbers::pi / 2.0);
    EXPECT_EQ(FastAtan(-inf), -std::numbers::pi / 2.0);
    EXPECT_EQ(FastAtan(1.0), std::numbers::pi / 4.0);
    EXPECT_EQ(FastAtan(-1.0), -std::numbers::pi / 4.0);
    EXPECT_TRUE(std::isnan(FastAtan(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace korvade::response
