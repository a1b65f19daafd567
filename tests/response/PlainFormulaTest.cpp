// The engine evaluates from tables built once (the grid, ω, the sines and cosines) in loops the
// compiler may vectorise, with a vectorised logarithm and arctangent. Here the formula is evaluated
// the plain way, computing the grid and its ω array afresh on every call and every sine and cosine
// per point, with std::log10 and std::atan, to show that the speed changed no value beyond stated
// bounds. Magnitude curves, which the engine takes from |N|² and |Dn|² as sums of squares: within
// 1e-9 dB of the formula evaluated in extended precision wherever the curve is above −120 dB (the
// graph reaches −36 dB) and within a relative 1e-11 below that, and within 1e-6 dB of the plain
// formula in double precision above −120 dB (whose complex sums, built from cos ω ≈ 1, lose up to a
// few 1e-7 dB at the low end of a high-pass; the extended-precision check shows which side is off).
// Phase curves: within 1e-12 phase units of the plain formula (the same quotient, an arctangent
// within about one unit in the last place, and the same half-turn corrections, whose sign tests see
// the same signs).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "response/Crossover.h"
#include "response/Plot.h"

// The plain formula too is evaluated operation by operation, without fused multiply-adds, as the
// library is (it matters where the target has FMA instructions, e.g. with -march=native).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace korvade::response {
namespace {

double PlainCorrection(double value, const FilterSection& s, double f) {
    switch (s.kind()) {
        case SectionKind::HighPass2:
        case SectionKind::HighPass2Damped:
        case SectionKind::HighPass2Bessel:
        case SectionKind::AllPass1:
            return value < 0 ? value + 18 : value;
        case SectionKind::LowPass2:
        case SectionKind::LowPass2Damped:
        case SectionKind::LowPass2Bessel:
            return value > 0 ? value - 18 : value;
        case SectionKind::AllPass2:
            if (value > 0) value = value - 18;
            return f > s.freq() ? value + 18 : value;
        case SectionKind::LowShelf:
            if (s.gain() > 0 && value > 0) return value - 18;
            if (s.gain() < 0 && value < 0) return value + 18;
            return value;
        case SectionKind::HighShelf:
            if (s.gain() > 0 && value < 0) return value + 18;
            if (s.gain() < 0 && value > 0) return value - 18;
            return value;
        default:
            return value;
    }
}

// The magnitude in dB of the same formula in extended precision (long double), from the same ω.
using ExactCurve = std::vector<long double>;

ExactCurve ExactMagnitude(const FilterSection& s) {
    const BiquadCoefficients c = DesignBiquad(s);
    const long double b[3] = {c.b0, c.b1, c.b2};
    const long double a[3] = {1.0L, c.a1, c.a2};
    ExactCurve out(4096);
    for (int i = 0; i < 4096; ++i) {
        const double f = std::pow(10.0, std::log10(48000.0) * i / 4096);
        const long double w = std::numbers::pi * f / 48000;
        long double nRe = b[0], nIm = 0.0L, dRe = a[0], dIm = 0.0L;
        for (int k = 1; k <= 2; ++k) {
            nRe += b[k] * std::cos(-k * w);
            nIm += b[k] * std::sin(-k * w);
            dRe += a[k] * std::cos(-k * w);
            dIm += a[k] * std::sin(-k * w);
        }
        out[i] = 10.0L * std::log10((nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm));
    }
    return out;
}

Curve PlainEvaluate(const FilterSection& s) {
    const BiquadCoefficients c = DesignBiquad(s);
    const double b[3] = {c.b0, c.b1, c.b2};
    const double a[3] = {1.0, c.a1, c.a2};
    const double g = 18.0 / 180.0 * 180 / std::numbers::pi;
    std::vector<double> omega(4096);
    for (int i = 0; i < 4096; ++i) {
        const double f = std::pow(10.0, std::log10(48000.0) * i / 4096);
        omega[i] = std::numbers::pi * f / 48000;
    }
    Curve out{};
    for (int i = 0; i < 4096; ++i) {
        const double w = omega[i];
        double nRe = b[0], nIm = 0.0, dRe = a[0], dIm = 0.0;
        for (int k = 1; k <= 2; ++k) {
            nRe += b[k] * std::cos(-k * w);
            nIm += b[k] * std::sin(-k * w);
            dRe += a[k] * std::cos(-k * w);
            dIm += a[k] * std::sin(-k * w);
        }
        if (!s.phaseMode()) {
            out[i] = -20 * std::log10(std::sqrt(dRe * dRe + dIm * dIm) / std::sqrt(nRe * nRe + nIm * nIm));
        } else {
            const double value = -std::atan((dIm * nRe - dRe * nIm) / (dRe * nRe + dIm * nIm)) * g;
            out[i] = PlainCorrection(value, s, w / std::numbers::pi * 48000);
        }
    }
    return out;
}

// Above −120 dB: within 1e-9 dB of the extended-precision formula and within 1e-6 dB of the plain one;
// below: within a relative 1e-11 of the extended-precision formula.
void ExpectMagnitudeClose(const Curve& actual, const ExactCurve& exact, const Curve& plain, const std::string& what) {
    for (int i = 0; i < kGridSize; ++i) {
        const double reference = static_cast<double>(exact[i]);
        if (reference >= -120.0) {
            ASSERT_NEAR(actual[i], reference, 1e-9) << what << ", point " << i;
            ASSERT_NEAR(actual[i], plain[i], 1e-6) << what << ", point " << i;
        } else {
            ASSERT_NEAR(actual[i], reference, 1e-11 * -reference) << what << ", point " << i;
        }
    }
}

void ExpectPhaseClose(const Curve& actual, const Curve& plain, const std::string& what) {
    for (int i = 0; i < kGridSize; ++i) ASSERT_NEAR(actual[i], plain[i], 1e-12) << what << ", point " << i;
}

void ExpectBitIdentical(const Curve& actual, const Curve& expected, const std::string& what) {
    for (int i = 0; i < kGridSize; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[i]), std::bit_cast<std::uint64_t>(expected[i]))
            << what << ", point " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

struct PlainCase {
    SectionKind kind;
    double gain;
    double freq;
    double q;
    float coefA;
    float coefB;
};

const PlainCase kPlainCases[] = {
    {SectionKind::Peaking, 6.0, 1000.0, 1.4, 0, 0},
    {SectionKind::Peaking, -12.0, 19.686, 128.0, 0, 0},
    {SectionKind::Peaking, 0.0, 20158.7, 0.4, 0, 0},
    {SectionKind::Peaking, 0.1, 50.0, 3.0, 0, 0},
    {SectionKind::Peaking, 15.0, 20.0, 128.0, 0, 0},  // the highest Q at the lowest band frequency
    {SectionKind::Peaking, -15.0, 20.0, 128.0, 0, 0},
    {SectionKind::LowShelf, 15.0, 20.0, 3.0, 0, 0},
    {SectionKind::HighShelf, -15.0, 20000.0, 3.0, 0, 0},
    {SectionKind::LowShelf, 6.0, 100.0, 0.71, 0, 0},
    {SectionKind::LowShelf, -9.5, 3000.0, 3.0, 0, 0},
    {SectionKind::LowShelf, 0.0, 1000.0, 1.7, 0, 0},
    {SectionKind::HighShelf, -6.0, 1000.0, 0.71, 0, 0},
    {SectionKind::HighShelf, 12.0, 8000.0, 2.0, 0, 0},
    {SectionKind::HighShelf, 0.0, 1000.0, 0.4, 0, 0},
    {SectionKind::HighShelf, 1e-30, 500.0, 2.0, 0, 0},  // V rounds to 1: numerator = denominator
    {SectionKind::LowShelf, -1e-30, 500.0, 2.0, 0, 0},
    {SectionKind::HighPass2, 0.0, 1000.0, 0.71, 0, 0},
    {SectionKind::HighPass2, 3.0, 20.0, 3.0, 0, 0},
    {SectionKind::LowPass2, 0.0, 20000.0, 0.71, 0, 0},
    {SectionKind::LowPass2, 0.0, 40.0, 3.0, 0, 0},
    {SectionKind::AllPass1, 0.0, 1000.0, 0.71, 0, 0},
    {SectionKind::AllPass1, 4.0, 19.686, 1.0, 0, 0},
    {SectionKind::AllPass2, 0.0, 1000.0, 1.7, 0, 0},
    {SectionKind::AllPass2, 0.0, 20158.7, 128.0, 0, 0},
    {SectionKind::Flat, 0.0, 1000.0, 0.4, 0, 0},
    {SectionKind::Flat, 6.0, 20.0, 10.0, 1.0f, 0.5f},
    {SectionKind::LowPass1Scaled, 0, 1000.0, 0.4, 1.0f, 0},
    {SectionKind::LowPass1Scaled, 0, 40.0, 0.4, 0.5937f, 0},
    {SectionKind::HighPass1Scaled, 0, 1000.0, 0.4, 1.0f, 0},
    {SectionKind::HighPass1Scaled, 0, 15000.0, 0.4, 0.756f, 0},
    {SectionKind::LowPass2Damped, 0, 1000.0, 0.4, 1.4142f, 0},
    {SectionKind::LowPass2Damped, 0, 20.0, 0.4, 0.3902f, 0},
    {SectionKind::HighPass2Damped, 0, 1000.0, 0.4, 0.7654f, 0},
    {SectionKind::HighPass2Damped, 0, 20000.0, 0.4, 1.9616f, 0},
    {SectionKind::LowPass2Bessel, 0, 1000.0, 0.4, 1.3617f, 0.618f},
    {SectionKind::LowPass2Bessel, 0, 25.0, 0.4, 0.3728f, 0.2087f},
    {SectionKind::HighPass2Bessel, 0, 1000.0, 0.4, 1.3617f, 0.618f},
    {SectionKind::HighPass2Bessel, 0, 19000.0, 0.4, 0.3728f, 0.2087f},
};

class PlainFormula : public ::testing::TestWithParam<PlainCase> {};

std::string Describe(const PlainCase& c, bool phase) {
    std::ostringstream text;
    text << "kind " << static_cast<int>(c.kind) << " gain " << c.gain << " freq " << c.freq << " q " << c.q
         << (phase ? " phase" : " magnitude");
    return text.str();
}

FilterSection SectionOf(const PlainCase& c, bool phase) {
    FilterSection section;
    SetSectionPhaseMode(section, phase);
    SetSection(section, c.gain, c.freq, c.q, c.kind, c.coefA, c.coefB);
    return section;
}

void ExpectLikeTheFormula(const FilterSection& section, const std::string& what) {
    if (section.phaseMode()) {
        ExpectPhaseClose(section.response(), PlainEvaluate(section), what);
    } else {
        ExpectMagnitudeClose(section.response(), ExactMagnitude(section), PlainEvaluate(section), what);
    }
}

TEST_P(PlainFormula, EverySectionCurveIsTheFormula) {
    const PlainCase c = GetParam();
    for (bool phase : {false, true}) ExpectLikeTheFormula(SectionOf(c, phase), Describe(c, phase));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlainFormula, ::testing::ValuesIn(kPlainCases));

// The filter's curve against the plain sum of its stages' formulas, within the bounds above.
void ExpectCrossoverLikeTheFormula(int code, bool phase, bool isHighPass, const std::string& what) {
    Plot plot;
    SetPlotPhaseMode(plot, phase);
    DesignCrossover(plot, isHighPass, code, 1234.5);
    const FilterSection& filter = plot.section(isHighPass ? 10 : 11);
    const std::string description = what + "code " + std::to_string(code) +
                                    (isHighPass ? " high-pass" : " low-pass") + (phase ? " phase" : " magnitude");
    if (code < 2) {
        ExpectLikeTheFormula(filter, description);
        return;
    }
    Curve plain = PlainEvaluate(plot.section(13));
    ExactCurve exact = phase ? ExactCurve(kGridSize) : ExactMagnitude(plot.section(13));
    for (int k = 14; k <= 17; ++k) {
        const Curve stage = PlainEvaluate(plot.section(k));
        for (int i = 0; i < kGridSize; ++i) plain[i] += stage[i];
        if (phase) continue;
        const ExactCurve exactStage = ExactMagnitude(plot.section(k));
        for (int i = 0; i < kGridSize; ++i) exact[i] += exactStage[i];
    }
    if (phase) {
        ExpectPhaseClose(filter.response(), plain, description);
    } else {
        ExpectMagnitudeClose(filter.response(), exact, plain, description);
    }
}

TEST(PlainFormula, EveryCrossoverCurveIsTheFormula) {
    for (int code = 0; code < kSlopeCodeCount; ++code) {
        for (bool phase : {false, true}) {
            for (bool isHighPass : {true, false}) ExpectCrossoverLikeTheFormula(code, phase, isHighPass, "");
        }
    }
}

// The per-point loops and the sums are compiled for several vector widths; each one the processor
// has gives the same bits as the narrowest (the others are skipped: they cannot be run here).
TEST(PlainFormula, EveryVectorWidthGivesTheSameBits) {
    const VectorWidth before = CurrentVectorWidth();
    std::vector<Curve> baseline;
    int tried = 0;
    for (VectorWidth width : {VectorWidth::Baseline, VectorWidth::Avx2, VectorWidth::Avx512}) {
        if (!VectorWidthSupported(width)) continue;
        UseVectorWidth(width);
        ASSERT_EQ(CurrentVectorWidth(), width);
        ++tried;
        const std::string name = "width " + std::to_string(static_cast<int>(width)) + ", ";
        std::size_t n = 0;
        for (const PlainCase& c : kPlainCases) {
            for (bool phase : {false, true}) {
                const FilterSection section = SectionOf(c, phase);
                if (width == VectorWidth::Baseline) {
                    ExpectLikeTheFormula(section, name + Describe(c, phase));
                    baseline.push_back(section.response());
                } else {
                    ExpectBitIdentical(section.response(), baseline.at(n), name + Describe(c, phase));
                }
                ++n;
            }
        }
        // The cascade sums too (five stages, Linkwitz-Riley repeats, a first-order stage).
        for (int code : {9, 15, 18}) {
            for (bool phase : {false, true}) ExpectCrossoverLikeTheFormula(code, phase, code != 15, name);
        }
    }
    UseVectorWidth(before);
    EXPECT_GE(tried, 1);
    EXPECT_TRUE(VectorWidthSupported(VectorWidth::Baseline));
}

}  // namespace
}  // namespace korvade::response
