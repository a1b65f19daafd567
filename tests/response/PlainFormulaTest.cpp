// The engine evaluates from tables built once (the grid, ω, the sines and cosines) in loops the
// compiler may vectorise. Here the formula is evaluated the plain way, computing the grid and its
// ω array afresh on every call and every sine and cosine per point, to show that the speed changed
// no value: every point of every curve, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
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

TEST_P(PlainFormula, EverySectionCurveIsBitIdentical) {
    const PlainCase c = GetParam();
    for (bool phase : {false, true}) {
        FilterSection section;
        SetSectionPhaseMode(section, phase);
        SetSection(section, c.gain, c.freq, c.q, c.kind, c.coefA, c.coefB);
        ExpectBitIdentical(section.response(), PlainEvaluate(section),
                           "kind " + std::to_string(static_cast<int>(c.kind)) + (phase ? " phase" : " magnitude"));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlainFormula, ::testing::ValuesIn(kPlainCases));

void ExpectCrossoverBitIdentical(int code, bool phase, bool isHighPass, const std::string& what) {
    Plot plot;
    SetPlotPhaseMode(plot, phase);
    DesignCrossover(plot, isHighPass, code, 1234.5);
    const FilterSection& filter = plot.section(isHighPass ? 10 : 11);
    Curve expected = PlainEvaluate(filter);
    if (code >= 2) {
        expected = PlainEvaluate(plot.section(13));
        for (int k = 14; k <= 17; ++k) {
            const Curve stage = PlainEvaluate(plot.section(k));
            for (int i = 0; i < kGridSize; ++i) expected[i] += stage[i];
        }
    }
    ExpectBitIdentical(filter.response(), expected,
                       what + "code " + std::to_string(code) + (isHighPass ? " high-pass" : " low-pass") +
                           (phase ? " phase" : " magnitude"));
}

TEST(PlainFormula, EveryCrossoverCurveIsBitIdentical) {
    for (int code = 0; code < kSlopeCodeCount; ++code) {
        for (bool phase : {false, true}) {
            for (bool isHighPass : {true, false}) ExpectCrossoverBitIdentical(code, phase, isHighPass, "");
        }
    }
}

// The per-point loops and the sums are compiled for several vector widths; each one the processor
// has gives the plain formula's bits (the others are skipped: they cannot be run here).
TEST(PlainFormula, EveryVectorWidthIsBitIdentical) {
    const VectorWidth before = CurrentVectorWidth();
    int tried = 0;
    for (VectorWidth width : {VectorWidth::Baseline, VectorWidth::Avx2, VectorWidth::Avx512}) {
        if (!VectorWidthSupported(width)) continue;
        UseVectorWidth(width);
        ASSERT_EQ(CurrentVectorWidth(), width);
        ++tried;
        for (const PlainCase& c : kPlainCases) {
            for (bool phase : {false, true}) {
                FilterSection section;
                SetSectionPhaseMode(section, phase);
                SetSection(section, c.gain, c.freq, c.q, c.kind, c.coefA, c.coefB);
                ExpectBitIdentical(section.response(), PlainEvaluate(section),
                                   "width " + std::to_string(static_cast<int>(width)) + ", kind " +
                                       std::to_string(static_cast<int>(c.kind)) + (phase ? " phase" : " magnitude"));
            }
        }
        // The cascade sums too (five stages, Linkwitz-Riley repeats, a first-order stage).
        for (int code : {9, 15, 18}) {
            for (bool phase : {false, true}) {
                ExpectCrossoverBitIdentical(code, phase, code != 15,
                                            "width " + std::to_string(static_cast<int>(width)) + ", ");
            }
        }
    }
    UseVectorWidth(before);
    EXPECT_GE(tried, 1);
}

}  // namespace
}  // namespace korvade::response
