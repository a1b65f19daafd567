// The crossover cascades of all 21 slope codes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "response/Crossover.h"
#include "response/Plot.h"

namespace korvade::response {
namespace {

enum class Family { Butterworth, Bessel, LinkwitzRiley };

// The code is what DesignCrossover takes; family and order are what the tests derive the expected
// crossover level and slope from.
struct SlopeCase {
    int code;
    Family family;
    int order;
};

// Linkwitz-Riley appears only at even orders, since it is the Butterworth filter of half the order
// taken twice. Code 0 has no row: it is the flat setting, with no crossing or slope to measure,
// and gets a test of its own below.
const SlopeCase kSlopeCases[] = {
    {1, Family::Butterworth, 1},    {2, Family::Bessel, 1},         {3, Family::Butterworth, 2},
    {4, Family::Bessel, 2},         {5, Family::LinkwitzRiley, 2},  {6, Family::Butterworth, 3},
    {7, Family::Bessel, 3},         {8, Family::Butterworth, 4},    {9, Family::Bessel, 4},
    {10, Family::LinkwitzRiley, 4}, {11, Family::Butterworth, 5},   {12, Family::Bessel, 5},
    {13, Family::Butterworth, 6},   {14, Family::Bessel, 6},        {15, Family::LinkwitzRiley, 6},
    {16, Family::Butterworth, 7},   {17, Family::Bessel, 7},        {18, Family::Butterworth, 8},
    {19, Family::Bessel, 8},        {20, Family::LinkwitzRiley, 8},
};

// The summed curve has a section for each side, but both sides share the stage sections from
// kFirstStageSection on. The tests take a new Plot for each side, as a second design would
// overwrite the stages CascadeAt reads.
int FilterSectionOf(bool isHighPass) {
    return isHighPass ? Plot::kHighPassSection : Plot::kLowPassSection;
}

// The designed filter at any frequency, through the stages DesignCrossover wrote (exactly 1000 Hz is
// not a grid point: point 2625 is 1000.145 Hz).
double CascadeAt(const Plot& plot, bool isHighPass, int code, double hz) {
    // Code 1 is designed straight into the filter's section and leaves the stage sections
    // unwritten, so summing them would miss the filter.
    if (code <= 1) return EvaluateAt(plot.section(FilterSectionOf(isHighPass)), hz);
    double sum = 0.0;
    // Decibels of stages in series add. Evaluating the filter's own section would give just one
    // stage, because EvaluateAt works from the parameters and those are the last stage's.
    for (int k = 0; k < kCrossoverStageCount; ++k) sum += EvaluateAt(plot.section(Plot::kFirstStageSection + k), hz);
    return sum;
}

std::string Describe(bool isHighPass, int code) {
    return std::string(isHighPass ? "high-pass" : "low-pass") + " code " + std::to_string(code);
}

class CrossoverSlope : public ::testing::TestWithParam<SlopeCase> {};

// Butterworth and Bessel cascades are −3.01 dB at the crossover frequency, Linkwitz-Riley −6.02 dB.
TEST_P(CrossoverSlope, CrossesAtTheCrossoverFrequency) {
    const SlopeCase slope = GetParam();
    // Half power is −10·log10(2) = −3.0103 dB; Linkwitz-Riley takes that loss twice, −20·log10(2)
    // = −6.0206 dB.
    const double expected = (slope.family == Family::LinkwitzRiley ? -20.0 : -10.0) * std::log10(2.0);
    for (bool isHighPass : {true, false}) {
        Plot plot;
        DesignCrossover(plot, isHighPass, slope.code, 1000.0);
        // The tolerance leaves room for table coefficients rounded to four decimals, yet still
        // catches two swapped digits: the −3.023 dB tried further down misses −3.0103 by 0.013.
        EXPECT_NEAR(CascadeAt(plot, isHighPass, slope.code, 1000.0), expected, 0.002)
            << Describe(isHighPass, slope.code);
        // At the nearest grid point (1000.145 Hz) the curve is a few thousandths of a dB off that.
        EXPECT_NEAR(plot.section(FilterSectionOf(isHighPass)).response()[2625], expected, 0.01)
            << Describe(isHighPass, slope.code);
    }
}

// Far from the crossover frequency the slope is 6 dB per octave per order, passband flat.
TEST_P(CrossoverSlope, FallsSixDecibelsPerOctavePerOrder) {
    const SlopeCase slope = GetParam();
    for (bool isHighPass : {true, false}) {
        Plot plot;
        DesignCrossover(plot, isHighPass, slope.code, 1000.0);
        // For the high-pass the points are 31.25 and 15.625 Hz, one octave apart; for the low-pass
        // 16000 and 20000 Hz, 0.32 octave apart. Near is the less attenuated one on both sides, so
        // the slope comes out positive.
        const double near = isHighPass ? 1000.0 / 32.0 : 1000.0 * 16.0;
        const double far = isHighPass ? near / 2.0 : near * 1.25;  // stays below Nyquist for the low-pass
        const double octaves = std::log2(isHighPass ? near / far : far / near);
        const double slopePerOctave =
            (CascadeAt(plot, isHighPass, slope.code, near) - CascadeAt(plot, isHighPass, slope.code, far)) / octaves;
        if (isHighPass) {
            // Order 4 must give 24.08 ± 0.1 dB per octave. The bound can be two-sided here because
            // the bilinear transform hardly bends the frequency axis this far below Nyquist.
            EXPECT_NEAR(slopePerOctave, 6.02 * slope.order, 0.1) << Describe(isHighPass, slope.code);
        } else {
            // The bilinear transform steepens the low-pass near Nyquist: at least the analog slope.
            EXPECT_GT(slopePerOctave, 6.02 * slope.order - 0.1) << Describe(isHighPass, slope.code);
        }
        const double pass = isHighPass ? 20000.0 : 20.0;
        EXPECT_NEAR(CascadeAt(plot, isHighPass, slope.code, pass), 0.0, 0.05) << Describe(isHighPass, slope.code);
    }
}

// The filter's section carries the last stage's parameters; its curve is the plain sum of the stages.
TEST_P(CrossoverSlope, FilterSectionIsTheSumOfItsStages) {
    const SlopeCase slope = GetParam();
    // In phase mode the same equality means that the filter's phase is the unwrapped sum: folding
    // it back into ±18 units would break the comparison for steep slopes.
    for (bool phase : {false, true}) {
        for (bool isHighPass : {true, false}) {
            Plot plot;
            SetPlotPhaseMode(plot, phase);
            DesignCrossover(plot, isHighPass, slope.code, 437.0);
            const FilterSection& filter = plot.section(FilterSectionOf(isHighPass));
            const auto stages = CrossoverStages(isHighPass, slope.code);
            EXPECT_EQ(filter.freq(), 437.0);
            if (slope.code == 1) {
                EXPECT_EQ(filter.kind(), isHighPass ? SectionKind::HighPass1Scaled : SectionKind::LowPass1Scaled);
                EXPECT_EQ(filter.coefA(), 1.0f);
                for (int k = 0; k < kCrossoverStageCount; ++k) {  // no working stages
                    // HighShelf is the kind a new section starts with, so finding it shows that
                    // the design did not write the stages.
                    EXPECT_EQ(plot.section(Plot::kFirstStageSection + k).kind(), SectionKind::HighShelf);
                }
                continue;
            }
            // Index of the last stage that is not Flat. Low-pass code 8 is Flat, two damped pairs,
            // Flat, Flat, which gives 2 and a coefA of 1.8478.
            int last = -1;
            for (int k = 0; k < kCrossoverStageCount; ++k) {
                const FilterSection& stage = plot.section(Plot::kFirstStageSection + k);
                EXPECT_EQ(stage.kind(), stages[k].kind);
                EXPECT_EQ(stage.coefA(), stages[k].coefA);
                EXPECT_EQ(stage.coefB(), stages[k].coefB);
                EXPECT_EQ(stage.freq(), 437.0);
                if (stage.kind() != SectionKind::Flat) last = k;
            }
            ASSERT_GE(last, 0);
            EXPECT_EQ(filter.kind(), stages[last].kind);
            EXPECT_EQ(filter.coefA(), stages[last].coefA);
            EXPECT_EQ(filter.coefB(), stages[last].coefB);
            for (int i = 0; i < kGridSize; ++i) {
                // The sum runs from the first stage up because the comparison is exact, and the
                // last bits of a floating-point sum depend on the order of the additions.
                double sum = plot.section(Plot::kFirstStageSection).response()[i];
                for (int k = 1; k < kCrossoverStageCount; ++k)
                    sum += plot.section(Plot::kFirstStageSection + k).response()[i];
                ASSERT_EQ(filter.response()[i], sum) << "point " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSlopes, CrossoverSlope, ::testing::ValuesIn(kSlopeCases),
                         [](const ::testing::TestParamInfo<SlopeCase>& c) {
                             return "Code" + std::to_string(c.param.code);
                         });

TEST(Crossover, CodeZeroIsFlatAndLeavesTheStagesAlone) {
    for (bool phase : {false, true}) {
        for (bool isHighPass : {true, false}) {
            Plot plot;
            SetPlotPhaseMode(plot, phase);
            // Fills the stage sections first, so that code 0 has something to leave alone. The
            // last check relies on code 10 starting with a stage that is not Flat; low-pass code
            // 8, for one, starts with a Flat one.
            DesignCrossover(plot, isHighPass, 10, 1000.0);
            DesignCrossover(plot, isHighPass, 0, 1000.0);
            const FilterSection& filter = plot.section(FilterSectionOf(isHighPass));
            EXPECT_EQ(filter.kind(), SectionKind::Flat);
            for (double value : filter.response()) ASSERT_EQ(value, 0.0);
            // The stages of the previous design stay as they were.
            EXPECT_NE(plot.section(Plot::kFirstStageSection).kind(), SectionKind::Flat);
        }
    }
}

TEST(Crossover, BesselSixDecibelsIsButterworthSixDecibels) {
    for (bool phase : {false, true}) {
        for (bool isHighPass : {true, false}) {
            Plot butterworth;
            Plot bessel;
            SetPlotPhaseMode(butterworth, phase);
            SetPlotPhaseMode(bessel, phase);
            DesignCrossover(butterworth, isHighPass, 1, 2500.0);
            DesignCrossover(bessel, isHighPass, 2, 2500.0);
            // Code 1 takes the direct path and code 2 the sum over the stages; exact comparison
            // still works because Flat stages add only zeros.
            EXPECT_EQ(bessel.section(FilterSectionOf(isHighPass)).response(),
                      butterworth.section(FilterSectionOf(isHighPass)).response());
        }
    }
}

TEST(Crossover, LinkwitzRileyIsTheButterworthOfHalfTheOrderTwice) {
    // Each pair is a Linkwitz-Riley code and the Butterworth code of half its order: 10 is order
    // 4, 3 is order 2.
    const int pairs[][2] = {{5, 1}, {10, 3}, {15, 6}, {20, 8}};
    for (const auto& [lr, bw] : pairs) {
        for (bool isHighPass : {true, false}) {
            Plot linkwitz;
            Plot butterworth;
            DesignCrossover(linkwitz, isHighPass, lr, 1000.0);
            DesignCrossover(butterworth, isHighPass, bw, 1000.0);
            const Curve& l = linkwitz.section(FilterSectionOf(isHighPass)).response();
            const Curve& b = butterworth.section(FilterSectionOf(isHighPass)).response();
            for (int i = 0; i < kGridSize; ++i) ASSERT_NEAR(l[i], 2.0 * b[i], 1e-9) << Describe(isHighPass, lr);
        }
    }
}

TEST(Crossover, StagesOfTheTables) {
    using K = SectionKind;
    // Slot 0 is Flat here, while the odd orders below put their first-order stage there. 0.7654
    // and 1.8478 are 2·cos 67.5° and 2·cos 22.5°, the damping terms of the fourth-order
    // Butterworth polynomial.
    auto lp = CrossoverStages(false, 8);  // Butterworth 24 dB
    EXPECT_EQ(lp[0].kind, K::Flat);
    EXPECT_EQ(lp[1].kind, K::LowPass2Damped);
    EXPECT_EQ(lp[1].coefA, 0.7654f);
    EXPECT_EQ(lp[2].coefA, 1.8478f);
    EXPECT_EQ(lp[3].kind, K::Flat);
    EXPECT_EQ(lp[4].kind, K::Flat);

    auto hp = CrossoverStages(true, 16);  // Butterworth 42 dB
    EXPECT_EQ(hp[0].kind, K::HighPass1Scaled);
    EXPECT_EQ(hp[0].coefA, 1.0f);
    EXPECT_EQ(hp[1].kind, K::HighPass2Damped);
    EXPECT_EQ(hp[3].coefA, 1.8019f);
    EXPECT_EQ(hp[4].kind, K::Flat);

    // Each pair of a Bessel cascade has a natural frequency of its own besides its damping, so it
    // needs coefB as well as coefA.
    auto bessel = CrossoverStages(true, 12);  // Bessel 30 dB
    EXPECT_EQ(bessel[0].kind, K::HighPass1Scaled);
    EXPECT_EQ(bessel[0].coefA, 0.6656f);
    EXPECT_EQ(bessel[2].kind, K::HighPass2Bessel);
    EXPECT_EQ(bessel[2].coefA, 0.6216f);
    EXPECT_EQ(bessel[2].coefB, 0.3245f);
    EXPECT_EQ(bessel[3].kind, K::Flat);

    // A third-order Butterworth, one first-order stage and one pair, taken twice: 1 + 1 + 2 + 2
    // makes order 6.
    auto lr = CrossoverStages(false, 15);  // Linkwitz-Riley 36 dB
    EXPECT_EQ(lr[0].kind, K::LowPass1Scaled);
    EXPECT_EQ(lr[1].kind, K::LowPass1Scaled);
    EXPECT_EQ(lr[2].kind, K::LowPass2Damped);
    EXPECT_EQ(lr[2].coefA, 1.0f);
    EXPECT_EQ(lr[3].coefA, 1.0f);
    EXPECT_EQ(lr[4].kind, K::Flat);

    for (const auto& stage : CrossoverStages(true, 0)) EXPECT_EQ(stage.kind, K::Flat);
}

// The first pair of the eighth-order Bessel cascade is (1.1112, 0.3162); with 0.3126 the cascade
// would read −3.023 dB at the crossover frequency.
TEST(Crossover, BesselEighthOrderFirstPair) {
    const auto stages = CrossoverStages(false, 19);
    EXPECT_EQ(stages[1].coefA, 1.1112f);
    EXPECT_EQ(stages[1].coefB, 0.3162f);

    Plot plot;
    DesignCrossover(plot, false, 19, 1000.0);
    FilterSection misprint;
    SetSection(misprint, 0.0, 1000.0, 0.4, SectionKind::LowPass2Bessel, 1.1112f, 0.3126f);
    // Exchanges one stage in the finished sum: the correct first pair's decibels are taken out and
    // the misprinted pair's put in, which moves the total by about 0.013 dB.
    const double withMisprint = CascadeAt(plot, false, 19, 1000.0) -
                                EvaluateAt(plot.section(Plot::kFirstStageSection + 1), 1000.0) +
                                EvaluateAt(misprint, 1000.0);
    EXPECT_NEAR(withMisprint, -3.023, 0.001);
    EXPECT_NEAR(CascadeAt(plot, false, 19, 1000.0), -3.0103, 0.001);
}

TEST(Crossover, RejectsUnknownSlopeCodes) {
    Plot plot;
    // Valid codes run from 0 to 20, so 21 and −1 are the nearest values outside on either side.
    EXPECT_THROW(DesignCrossover(plot, true, 21, 1000.0), std::out_of_range);
    EXPECT_THROW(DesignCrossover(plot, false, -1, 1000.0), std::out_of_range);
    EXPECT_THROW(CrossoverStages(true, 99), std::out_of_range);
}

}  // namespace
}  // namespace korvade::response
