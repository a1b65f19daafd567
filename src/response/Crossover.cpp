#include "response/Crossover.h"

#include <span>
#include <stdexcept>
#include <string>

#include "response/Plot.h"

namespace korvade::response {

namespace {

enum class Family { Off, Butterworth, Bessel, LinkwitzRiley };

struct Slope {
    Family family;
    int order;
};

// clang-format off
constexpr std::array<Slope, kSlopeCodeCount> kSlopes{{
    {Family::Off, 0},
    {Family::Butterworth, 1},   {Family::Bessel, 1},
    {Family::Butterworth, 2},   {Family::Bessel, 2},        {Family::LinkwitzRiley, 2},
    {Family::Butterworth, 3},   {Family::Bessel, 3},
    {Family::Butterworth, 4},   {Family::Bessel, 4},        {Family::LinkwitzRiley, 4},
    {Family::Butterworth, 5},   {Family::Bessel, 5},
    {Family::Butterworth, 6},   {Family::Bessel, 6},        {Family::LinkwitzRiley, 6},
    {Family::Butterworth, 7},   {Family::Bessel, 7},
    {Family::Butterworth, 8},   {Family::Bessel, 8},        {Family::LinkwitzRiley, 8},
}};
// clang-format on

// Butterworth orders 1..8: the first-order factor (odd orders, coefficient 1.0) and the dampings of
// the second-order factors s² + d·s + 1, in order.
struct ButterworthFactors {
    bool firstOrder;
    int pairCount;
    std::array<float, 4> damping;
};

constexpr std::array<ButterworthFactors, 9> kButterworth{{
    {false, 0, {}},
    {true, 0, {}},
    {false, 1, {1.4142f}},
    {true, 1, {1.0f}},
    {false, 2, {0.7654f, 1.8478f}},
    {true, 2, {0.618f, 1.618f}},
    {false, 3, {0.5176f, 1.4142f, 1.9319f}},
    {true, 3, {0.445f, 1.247f, 1.8019f}},
    {false, 4, {0.3902f, 1.1111f, 1.6629f, 1.9616f}},
}};

// Bessel orders 1..8, normalised to −3 dB at the crossover frequency: the factor c1·s + 1 (c1 = 0:
// none) and the factors b·s² + a·s + 1 as (a, b), in order.
struct BesselPair {
    float a;
    float b;
};

struct BesselFactors {
    float c1;
    int pairCount;
    std::array<BesselPair, 4> pairs;
};

constexpr std::array<BesselFactors, 9> kBessel{{
    {0.0f, 0, {}},
    {1.0f, 0, {}},
    {0.0f, 1, {{{1.3617f, 0.618f}}}},
    {0.756f, 1, {{{0.9996f, 0.4772f}}}},
    {0.0f, 2, {{{1.3397f, 0.4889f}, {0.7743f, 0.389f}}}},
    {0.6656f, 2, {{{1.1402f, 0.4128f}, {0.6216f, 0.3245f}}}},
    {0.0f, 3, {{{1.2217f, 0.3887f}, {0.9686f, 0.3505f}, {0.5131f, 0.2756f}}}},
    {0.5937f, 3, {{{1.0944f, 0.3395f}, {0.8304f, 0.3011f}, {0.4332f, 0.2381f}}}},
    // The first pair's b is 0.3162: the 0.3126 of older tables leaves the cascade at −3.023 dB at
    // the crossover frequency instead of −3.01 dB.
    {0.0f, 4, {{{1.1112f, 0.3162f}, {0.9754f, 0.2979f}, {0.7202f, 0.2621f}, {0.3728f, 0.2087f}}}},
}};

Slope SlopeOf(int slopeCode) {
    if (slopeCode < 0 || slopeCode >= kSlopeCodeCount) {
        throw std::out_of_range("crossover slope code " + std::to_string(slopeCode) + " is outside 0..20");
    }
    return kSlopes[static_cast<std::size_t>(slopeCode)];
}

CrossoverStage FirstOrder(bool isHighPass, float coefA) {
    return {isHighPass ? SectionKind::HighPass1Scaled : SectionKind::LowPass1Scaled, coefA, 0.0f};
}

CrossoverStage Damped(bool isHighPass, float damping) {
    return {isHighPass ? SectionKind::HighPass2Damped : SectionKind::LowPass2Damped, damping, 0.0f};
}

CrossoverStage Bessel(bool isHighPass, BesselPair pair) {
    return {isHighPass ? SectionKind::HighPass2Bessel : SectionKind::LowPass2Bessel, pair.a, pair.b};
}

// The factors of a Butterworth cascade in order: the first-order one (if any), then the pairs.
int ButterworthCascade(bool isHighPass, int order, std::span<CrossoverStage> out) {
    const ButterworthFactors& f = kButterworth[static_cast<std::size_t>(order)];
    int n = 0;
    if (f.firstOrder) out[n++] = FirstOrder(isHighPass, 1.0f);
    for (int k = 0; k < f.pairCount; ++k) out[n++] = Damped(isHighPass, f.damping[static_cast<std::size_t>(k)]);
    return n;
}

}  // namespace

std::array<CrossoverStage, kCrossoverStageCount> CrossoverStages(bool isHighPass, int slopeCode) {
    const Slope slope = SlopeOf(slopeCode);
    std::array<CrossoverStage, kCrossoverStageCount> stages{};
    switch (slope.family) {
        case Family::Off:
            break;
        case Family::Butterworth: {
            // Stage 0 is the first-order factor (Flat for even orders), stages 1..4 the pairs.
            const ButterworthFactors& f = kButterworth[static_cast<std::size_t>(slope.order)];
            if (f.firstOrder) stages[0] = FirstOrder(isHighPass, 1.0f);
            for (int k = 0; k < f.pairCount; ++k) {
                stages[static_cast<std::size_t>(k + 1)] = Damped(isHighPass, f.damping[static_cast<std::size_t>(k)]);
            }
            break;
        }
        case Family::Bessel: {
            const BesselFactors& f = kBessel[static_cast<std::size_t>(slope.order)];
            if (f.c1 != 0.0f) stages[0] = FirstOrder(isHighPass, f.c1);
            for (int k = 0; k < f.pairCount; ++k) {
                stages[static_cast<std::size_t>(k + 1)] = Bessel(isHighPass, f.pairs[static_cast<std::size_t>(k)]);
            }
            break;
        }
        case Family::LinkwitzRiley: {
            // The Butterworth cascade of half the order, each factor twice in a row.
            std::array<CrossoverStage, 2> half{};
            const int n = ButterworthCascade(isHighPass, slope.order / 2, half);
            for (int k = 0; k < n; ++k) {
                stages[static_cast<std::size_t>(2 * k)] = half[static_cast<std::size_t>(k)];
                stages[static_cast<std::size_t>(2 * k + 1)] = half[static_cast<std::size_t>(k)];
            }
            break;
        }
    }
    return stages;
}

void DesignCrossover(Plot& plot, bool isHighPass, int slopeCode, double freqHz) {
    FilterSection& target = plot.mutableSection(isHighPass ? Plot::kHighPassSection : Plot::kLowPassSection);
    constexpr double kGain = 0.0;     // not used by the crossover kinds
    constexpr double kUnusedQ = 0.4;  // not used by the crossover kinds
    const auto stages = CrossoverStages(isHighPass, slopeCode);
    if (slopeCode <= 1) {
        // Off, or the first-order stage itself: no working stages, no sum.
        SetSection(target, kGain, freqHz, kUnusedQ, stages[0].kind, stages[0].coefA, stages[0].coefB);
        return;
    }
    CrossoverStage last;
    for (int k = 0; k < kCrossoverStageCount; ++k) {
        const CrossoverStage& stage = stages[static_cast<std::size_t>(k)];
        FilterSection& section = plot.mutableSection(Plot::kFirstStageSection + k);
        if (k > 0 && stage == stages[static_cast<std::size_t>(k - 1)]) {
            // The same stage again (Linkwitz-Riley): the same evaluation, so the same curve.
            SetSection(section, kGain, freqHz, kUnusedQ, stage.kind, stage.coefA, stage.coefB,
                       plot.section(Plot::kFirstStageSection + k - 1).response());
        } else {
            SetSection(section, kGain, freqHz, kUnusedQ, stage.kind, stage.coefA, stage.coefB);
        }
        if (stage.kind != SectionKind::Flat) last = stage;
    }
    // The filter's section carries the parameters of its last stage; its curve is the cascade's:
    // the plain sum of the stage curves.
    std::array<const Curve*, kCrossoverStageCount> parts{};
    for (int k = 0; k < kCrossoverStageCount; ++k) {
        parts[static_cast<std::size_t>(k)] = &plot.section(Plot::kFirstStageSection + k).response();
    }
    Curve sum;
    SumCurves(parts, sum);
    SetSection(target, kGain, freqHz, kUnusedQ, last.kind, last.coefA, last.coefB, sum);
}

}  // namespace korvade::response
