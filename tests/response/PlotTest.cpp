// The Plot: its fixed sections, the bands, the output total with its phase wrap, copies and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <vector>

#include "response/Crossover.h"
#include "response/OutputColour.h"
#include "response/OutputFilters.h"
#include "response/Plot.h"

namespace korvade::response {
namespace {

// Checks a Plot as 27 curves on one frequency grid. The bands and crossovers of an output are
// designed into sections 0 to 11, SumOutputCurve adds those into section 12, and CopyTotal carries
// that curve to a section of another plot. A design evaluates its section in the mode the plot has
// at that moment, so the phase mode is set first and the sum comes last. RecomputeOutput is held
// against the same sequence done by hand; SumCurves and the output colours are checked on their
// own.
void ExpectFlat(const FilterSection& section) {
    // The comparison is exact, so a curve that is merely close to zero fails. The assertion leaves
    // only this helper, and the caller goes on with its next check.
    for (double value : section.response()) ASSERT_EQ(value, 0.0);
}

TEST(Plot, StartsWithTwentySevenFlatSectionsInMagnitudeMode) {
    const Plot plot;
    EXPECT_EQ(plot.sectionCount(), 27);
    EXPECT_FALSE(plot.phaseMode());
    for (int k = 0; k < Plot::kSectionCount; ++k) {
        EXPECT_FALSE(plot.section(k).phaseMode());
        ExpectFlat(plot.section(k));
    }
    EXPECT_EQ(&plot.total(), &plot.section(12));
    EXPECT_THROW(plot.section(27), std::out_of_range);
    EXPECT_THROW(plot.section(-1), std::out_of_range);
}

TEST(Plot, PhaseModeIsStoredEverywhereAndEvaluatesNothing) {
    Plot plot;
    BandToSection(plot, 0, 3, 0.0, 1000.0, 0.71, false);
    const Curve magnitude = plot.section(0).response();
    SetPlotPhaseMode(plot, true);
    EXPECT_TRUE(plot.phaseMode());
    for (int k = 0; k < Plot::kSectionCount; ++k) EXPECT_TRUE(plot.section(k).phaseMode());
    EXPECT_EQ(plot.section(0).response(), magnitude);
    BandToSection(plot, 0, 3, 0.0, 1000.0, 0.71, false);
    // Only this second design gives a phase curve. A second-order low-pass lags by nearly 180
    // degrees far above its 1000 Hz corner, and with 36 units to a turn that is -180 / 10 = -18.
    EXPECT_NEAR(plot.section(0).response()[4095], -18.0, 0.1);
    SetPlotPhaseMode(plot, false);
    EXPECT_FALSE(plot.phaseMode());
    for (int k = 0; k < Plot::kSectionCount; ++k) EXPECT_FALSE(plot.section(k).phaseMode());
}

struct EqTypeCase {
    int type;
    SectionKind kind;
};

class EqType : public ::testing::TestWithParam<EqTypeCase> {};

TEST_P(EqType, BecomesItsSectionKind) {
    const EqTypeCase c = GetParam();
    Plot plot;
    BandToSection(plot, 4, c.type, -4.5, 2000.0, 1.7, false);
    const FilterSection& band = plot.section(4);
    EXPECT_EQ(band.kind(), c.kind);
    EXPECT_EQ(band.gain(), -4.5);
    EXPECT_EQ(band.freq(), 2000.0);
    EXPECT_EQ(band.q(), 1.7);
    EXPECT_EQ(KindOfEqType(c.type), c.kind);
}

// A bypassed band is flat in magnitude and in phase, whatever its type and settings.
TEST_P(EqType, BypassedIsFlatInMagnitudeAndPhase) {
    const EqTypeCase c = GetParam();
    for (bool phase : {false, true}) {
        Plot plot;
        SetPlotPhaseMode(plot, phase);
        // The band is first designed as active, so the bypassed call must overwrite an earlier
        // curve with zeros; merely skipping the design would leave the old one in place and in the
        // total.
        BandToSection(plot, 2, c.type, 9.0, 150.0, 4.0, false);
        BandToSection(plot, 2, c.type, 9.0, 150.0, 4.0, true);
        EXPECT_EQ(plot.section(2).kind(), SectionKind::Flat);
        ExpectFlat(plot.section(2));
        SumOutputCurve(plot);
        ExpectFlat(plot.total());
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EqType,
                         ::testing::Values(EqTypeCase{0, SectionKind::Peaking}, EqTypeCase{1, SectionKind::LowShelf},
                                           EqTypeCase{2, SectionKind::HighShelf}, EqTypeCase{3, SectionKind::LowPass2},
                                           EqTypeCase{4, SectionKind::HighPass2}, EqTypeCase{5, SectionKind::AllPass1},
                                           EqTypeCase{6, SectionKind::AllPass2}));

TEST(Plot, BandToSectionRejectsUnknownBandsAndTypes) {
    Plot plot;
    EXPECT_THROW(BandToSection(plot, 7, 0, 0.0, 1000.0, 1.0, false), std::out_of_range);
    EXPECT_THROW(BandToSection(plot, -1, 0, 0.0, 1000.0, 1.0, false), std::out_of_range);
    EXPECT_THROW(BandToSection(plot, 0, 7, 0.0, 1000.0, 1.0, false), std::out_of_range);
    // A bypassed band is flat whatever its type, yet the type is still checked.
    EXPECT_THROW(BandToSection(plot, 0, 7, 0.0, 1000.0, 1.0, true), std::out_of_range);
}

TEST(Plot, TotalOfAnAllFlatOutputIsZero) {
    for (bool phase : {false, true}) {
        Plot plot;
        SetPlotPhaseMode(plot, phase);
        for (int band = 0; band < Plot::kBandCount; ++band) BandToSection(plot, band, 0, 0.0, 1000.0, 1.7, false);
        DesignCrossover(plot, true, 0, 20.0);
        DesignCrossover(plot, false, 0, 20000.0);
        SumOutputCurve(plot);
        // Near zero and not equal to it: the bands are designed as peaking filters with 0 dB gain,
        // not as flat sections, so evaluating them may leave a rounding residue.
        for (double value : plot.total().response()) ASSERT_NEAR(value, 0.0, 1e-12);
    }
}

// A typical output: seven bands, both crossovers.
void DesignTypicalOutput(Plot& plot) {
    // The arguments after the band number are type, gain, frequency, Q and bypass. The
    // RecomputeOutput test repeats these numbers in an OutputFilters, so a change here has to be
    // made there too.
    BandToSection(plot, 0, 1, 3.0, 80.0, 0.71, false);
    BandToSection(plot, 1, 0, -4.0, 250.0, 2.0, false);
    BandToSection(plot, 2, 0, 2.5, 1200.0, 1.4, false);
    BandToSection(plot, 3, 0, -3.0, 3000.0, 4.0, false);
    BandToSection(plot, 4, 2, -2.0, 8000.0, 0.71, false);
    BandToSection(plot, 5, 6, 0.0, 1500.0, 1.7, false);
    BandToSection(plot, 6, 0, 6.0, 5000.0, 8.0, true);
    DesignCrossover(plot, true, 18, 60.0);
    DesignCrossover(plot, false, 10, 2500.0);
}

TEST(Plot, TotalIsTheSumOfSectionsZeroToEleven) {
    Plot plot;
    DesignTypicalOutput(plot);
    SumOutputCurve(plot);
    for (int i = 0; i < kGridSize; ++i) {
        // The sum starts from section 0 and goes up one by one, because the exact comparison
        // relies on the same order of rounding as in the total.
        double sum = plot.section(0).response()[i];
        for (int k = 1; k < 12; ++k) sum += plot.section(k).response()[i];
        ASSERT_EQ(plot.total().response()[i], sum) << "point " << i;
    }
    // Working stages and copies are not part of the total; 7..9 and 22..26 stay flat.
    for (int k : {7, 8, 9, 22, 23, 24, 25, 26}) ExpectFlat(plot.section(k));
}

// In phase mode a Linkwitz-Riley 24 dB low-pass plus a Butterworth 48 dB high-pass drives the raw sum
// beyond ±36 units; the total is wrapped back into −18..+18.
TEST(SumCurves, TakesOneToSixteenCurves) {
    std::vector<Curve> curves(17);
    // Curve k is filled with 2^k, so each choice of curves has its own sum. The first sixteen give
    // 2^16 − 1 = 65535 exactly, and a curve left out or added twice would show.
    for (std::size_t k = 0; k < curves.size(); ++k) curves[k].fill(std::ldexp(1.0, static_cast<int>(k)));
    std::vector<const Curve*> parts;
    for (const Curve& curve : curves) parts.push_back(&curve);
    Curve out{};
    SumCurves(std::span(parts).first(16), out);
    for (double value : out) ASSERT_EQ(value, 65535.0);
    SumCurves(std::span(parts).first(1), out);
    for (double value : out) ASSERT_EQ(value, 1.0);
    EXPECT_THROW(SumCurves(std::span(parts), out), std::invalid_argument);
    EXPECT_THROW(SumCurves(std::span(parts).first(0), out), std::invalid_argument);
}

// Added in order, not in pairs or from the end: 1 + 2⁻⁵³ + 2⁻⁵³ rounds to 1 twice.
TEST(SumCurves, AddsInTheGivenOrder) {
    Curve one;
    Curve tiny;
    one.fill(1.0);
    tiny.fill(std::ldexp(1.0, -53));
    const Curve* parts[] = {&one, &tiny, &tiny};
    Curve out{};
    SumCurves(parts, out);
    for (double value : out) ASSERT_EQ(value, 1.0);
    // From the small end, 2⁻⁵³ + 2⁻⁵³ = 2⁻⁵² is exact, and 1 + 2⁻⁵² is the next double after 1, so
    // the two small curves survive.
    const Curve* reversed[] = {&tiny, &tiny, &one};
    SumCurves(reversed, out);
    for (double value : out) ASSERT_EQ(value, 1.0 + std::ldexp(1.0, -52));
}

TEST(Plot, PhaseTotalIsWrapped) {
    Plot plot;
    SetPlotPhaseMode(plot, true);
    DesignCrossover(plot, false, 10, 1000.0);
    DesignCrossover(plot, true, 18, 1000.0);
    SumOutputCurve(plot);
    double rawExtreme = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        double raw = plot.section(0).response()[i];
        for (int k = 1; k < 12; ++k) raw += plot.section(k).response()[i];
        rawExtreme = std::max(rawExtreme, std::fabs(raw));
        // The total is the raw sum moved by whole turns (36 units) into the principal range.
        const double total = plot.total().response()[i];
        ASSERT_GE(total, -18.0) << "point " << i;
        ASSERT_LE(total, 18.0) << "point " << i;
        // A raw value of 40 has to come out as 4: (40 − 4) / 36 = 1 turn. The tolerance takes up
        // the rounding of the arithmetic.
        const double turns = (raw - total) / 36.0;
        ASSERT_NEAR(turns, std::round(turns), 1e-9) << "point " << i;
        // Inside the range nothing may be subtracted, so the value stays bit for bit. Exactly ±18
        // is left out, because both ends are the same angle.
        if (std::fabs(raw) < 18.0) {
            ASSERT_EQ(total, raw) << "point " << i;
        }
    }
    // Confirms that the wrap had work to do. Two curves each held within ±18 could not add up to
    // more than 36, so this also needs the crossover sections themselves to stay unwrapped.
    EXPECT_GT(rawExtreme, 36.0);
}

TEST(Plot, MagnitudeTotalIsNotWrapped) {
    Plot plot;
    DesignCrossover(plot, true, 18, 1000.0);
    SumOutputCurve(plot);
    // Point 0 is at the low end of the grid, far below the 1000 Hz corner. Wrapping would have
    // turned -100 into -100 + 3 · 36 = 8.
    EXPECT_LT(plot.total().response()[0], -100.0);
}

TEST(Plot, CopyTotalCopiesTheCurveOnly) {
    Plot out1;
    Plot out2;
    Plot overview;
    DesignTypicalOutput(out1);
    SumOutputCurve(out1);
    CopyTotal(out1, out2, Plot::kFirstOutputCopySection + 0);
    // The overview plot takes the copy in section 4, a number that belongs to a band in an
    // output's own plot.
    CopyTotal(out1, overview, Plot::kFirstOverviewCopySection + 0);
    EXPECT_EQ(out2.section(18).response(), out1.total().response());
    EXPECT_EQ(overview.section(4).response(), out1.total().response());
    // The kind is not taken over with the curve.
    EXPECT_EQ(out2.section(18).kind(), SectionKind::HighShelf);
    ExpectFlat(out2.total());
    CopyTotal(out1, out1, Plot::kTotalSection);  // onto itself: unchanged
    EXPECT_EQ(out1.total().response(), out2.section(18).response());
    EXPECT_THROW(CopyTotal(out1, out2, 27), std::out_of_range);
}

TEST(Plot, RecomputeOutputIsTheBandsTheCrossoversAndTheTotal) {
    OutputFilters filters;
    filters.bands[0] = {1, 3.0, 80.0, 0.71, false};
    filters.bands[1] = {0, -4.0, 250.0, 2.0, false};
    filters.bands[2] = {0, 2.5, 1200.0, 1.4, false};
    filters.bands[3] = {0, -3.0, 3000.0, 4.0, false};
    filters.bands[4] = {2, -2.0, 8000.0, 0.71, false};
    filters.bands[5] = {6, 0.0, 1500.0, 1.7, false};
    filters.bands[6] = {0, 6.0, 5000.0, 8.0, true};
    filters.highPass = {18, 60.0};
    filters.lowPass = {10, 2500.0};
    for (bool phase : {false, true}) {
        Plot expected;
        Plot actual;
        SetPlotPhaseMode(expected, phase);
        SetPlotPhaseMode(actual, phase);
        DesignTypicalOutput(expected);
        SumOutputCurve(expected);
        RecomputeOutput(actual, filters);
        for (int k = 0; k <= Plot::kTotalSection; ++k) {
            EXPECT_EQ(actual.section(k).kind(), expected.section(k).kind()) << "section " << k;
            EXPECT_EQ(actual.section(k).response(), expected.section(k).response()) << "section " << k;
        }
    }
}

TEST(OutputColour, RedLimeYellowBlue) {
    // Compiles only if OutputColour can be evaluated in a constant expression, so it must stay
    // constexpr.
    static_assert(OutputColour(0) == Rgb{255, 0, 0});
    EXPECT_EQ(OutputColour(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(OutputColour(1), (Rgb{0, 255, 0}));
    EXPECT_EQ(OutputColour(2), (Rgb{255, 255, 0}));
    EXPECT_EQ(OutputColour(3), (Rgb{0, 0, 255}));
    EXPECT_THROW(OutputColour(4), std::out_of_range);
    EXPECT_THROW(OutputColour(-1), std::out_of_range);
}

}  // namespace
}  // namespace korvade::response
