// Edge cases of the section designs and of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "response/FilterSection.h"
#include "response/FrequencyGrid.h"

namespace korvade::response {
namespace {

// The mode goes first: setting it alone recomputes nothing, while SetSection computes the curve in
// the mode it finds. The other order would leave a magnitude curve in a section marked as phase.
FilterSection MakeSection(SectionKind kind, double gain, double freq, double q, bool phase = false) {
    FilterSection section;
    SetSectionPhaseMode(section, phase);
    SetSection(section, gain, freq, q, kind);
    return section;
}

int IndexOfMaximum(const Curve& curve) {
    return static_cast<int>(std::max_element(curve.begin(), curve.end()) - curve.begin());
}

// The grid is logarithmic, each point about 0.26 % above the one before. GridPosition is the
// inverse of GridFrequency and may fall between points: 1000 Hz is at 2624.94, so its nearest
// point is 2625.
TEST(FrequencyGrid, SpansOneHertzToJustBelowNyquist) {
    EXPECT_EQ(Grid().hz[0], 1.0);
    EXPECT_NEAR(Grid().hz[4095], 47873.85, 0.01);
    EXPECT_NEAR(GridPosition(1000.0), 2624.94, 0.005);
    EXPECT_NEAR(Grid().hz[2625], 1000.145, 0.001);
    for (int i = 0; i < kGridSize; ++i) {
        // Equality must be exact, since the EvaluateAt test at the end evaluates at
        // GridFrequency(i) and expects the very bits of the curve.
        ASSERT_EQ(Grid().hz[i], GridFrequency(i));
        ASSERT_EQ(Grid().omega[i], AngularFrequency(GridFrequency(i)));
        ASSERT_LT(std::fabs(GridPosition(Grid().hz[i]) - i), 1e-9);
    }
}

// One unit is therefore 10 degrees: a quarter turn reads 9, and a wrapped phase lies within ±18.
TEST(FrequencyGrid, PhaseUnitIsEighteenPerHalfTurn) {
    EXPECT_DOUBLE_EQ(kPhaseUnitsPerRadian * std::numbers::pi, 18.0);
}

// The curve is flat because the gain is 0, not because of the kind. The crossover tests recognise
// a stage that was never written by this HighShelf.
TEST(FilterSection, NewSectionIsAFlatHighShelfInMagnitudeMode) {
    const FilterSection section;
    EXPECT_EQ(section.kind(), SectionKind::HighShelf);
    EXPECT_EQ(section.gain(), 0.0);
    EXPECT_EQ(section.freq(), 1000.0);
    EXPECT_EQ(section.q(), 0.4);
    EXPECT_FALSE(section.phaseMode());
    for (double value : section.response()) ASSERT_EQ(value, 0.0);
}

// A section is designed again on every SetSection: a re-used section holds nothing of its former
// design, in either mode.
TEST(FilterSection, ResetSectionEqualsANewOne) {
    for (bool phase : {false, true}) {
        FilterSection reused;
        SetSectionPhaseMode(reused, phase);
        // This design differs from the next in each parameter, kind included, so that anything
        // left over would show in the exact comparison.
        SetSection(reused, 9.0, 80.0, 5.0, SectionKind::HighPass2Bessel, 0.3728f, 0.2087f);
        SetSection(reused, -3.5, 250.0, 2.2, SectionKind::LowPass2Bessel, 1.1112f, 0.3162f);
        FilterSection fresh;
        SetSectionPhaseMode(fresh, phase);
        SetSection(fresh, -3.5, 250.0, 2.2, SectionKind::LowPass2Bessel, 1.1112f, 0.3162f);
        EXPECT_EQ(reused.response(), fresh.response()) << (phase ? "phase" : "magnitude");
    }
    // A low pass: flat at the bottom, falling towards the top.
    FilterSection section;
    SetSection(section, -3.5, 250.0, 2.2, SectionKind::LowPass2Bessel, 1.1112f, 0.3162f);
    EXPECT_NEAR(section.response()[0], 0.0, 0.01);
    // The bilinear transform puts the zeros of a second-order low-pass at Nyquist, just above this
    // last point, so the curve is far down here.
    EXPECT_LT(section.response()[4095], -60.0);
}

// Pins the numbers, so an enumerator inserted in a way that shifts the later ones fails here. The
// sequence has gaps at 6, 8 and 9.
TEST(FilterSection, SectionKindCodesAreTheInternalCodes) {
    EXPECT_EQ(static_cast<int>(SectionKind::Peaking), 1);
    EXPECT_EQ(static_cast<int>(SectionKind::LowShelf), 2);
    EXPECT_EQ(static_cast<int>(SectionKind::HighShelf), 3);
    EXPECT_EQ(static_cast<int>(SectionKind::HighPass2), 4);
    EXPECT_EQ(static_cast<int>(SectionKind::LowPass2), 5);
    EXPECT_EQ(static_cast<int>(SectionKind::AllPass1), 7);
    EXPECT_EQ(static_cast<int>(SectionKind::Flat), 10);
    EXPECT_EQ(static_cast<int>(SectionKind::LowPass1Scaled), 11);
    EXPECT_EQ(static_cast<int>(SectionKind::LowPass2Damped), 12);
    EXPECT_EQ(static_cast<int>(SectionKind::LowPass2Bessel), 13);
    EXPECT_EQ(static_cast<int>(SectionKind::HighPass1Scaled), 14);
    EXPECT_EQ(static_cast<int>(SectionKind::HighPass2Damped), 15);
    EXPECT_EQ(static_cast<int>(SectionKind::HighPass2Bessel), 16);
    EXPECT_EQ(static_cast<int>(SectionKind::AllPass2), 17);
}

TEST(Peaking, SixDecibelsAtOneKilohertzPeaksAtTheNearestGridPoint) {
    const FilterSection boost = MakeSection(SectionKind::Peaking, 6.0, 1000.0, 1.4);
    EXPECT_EQ(IndexOfMaximum(boost.response()), 2625);
    EXPECT_NEAR(boost.response()[2625], 6.0, 1e-4);
    // At its exact centre the filter gives its gain to within rounding. The grid point checked
    // above lies 0.145 Hz away, hence the wider 1e-4 there.
    EXPECT_NEAR(EvaluateAt(boost, 1000.0), 6.0, 1e-12);

    const FilterSection cut = MakeSection(SectionKind::Peaking, -6.0, 1000.0, 1.4);
    EXPECT_NEAR(cut.response()[2625], -6.0, 1e-4);
    EXPECT_NEAR(EvaluateAt(cut, 1000.0), -6.0, 1e-12);
    // A cut is the reciprocal of the boost with the same Q, so in decibels the two curves differ
    // in sign alone.
    for (int i = 0; i < kGridSize; ++i) ASSERT_NEAR(cut.response()[i], -boost.response()[i], 1e-9) << "point " << i;
}

// At 0 dB the numerator and denominator are the same polynomial and cancel for any Q, in phase as
// well as in magnitude.
TEST(Peaking, ZeroGainIsFlatWhateverTheQ) {
    for (double q : {0.4, 0.71, 1.7, 10.1, 128.0}) {
        for (bool phase : {false, true}) {
            const FilterSection section = MakeSection(SectionKind::Peaking, 0.0, 1000.0, q, phase);
            for (int i = 0; i < kGridSize; ++i) ASSERT_NEAR(section.response()[i], 0.0, 1e-12) << "Q " << q;
        }
    }
}

TEST(Shelves, HighShelfCutIsFlatAtTheBottomAndCutAtTheTop) {
    // Point 0 is 1 Hz, ten octaves below the corner. Point 4095 is next to Nyquist, where the
    // bilinear transform puts infinite analog frequency, so both ends have settled at their final
    // level.
    const FilterSection section = MakeSection(SectionKind::HighShelf, -6.0, 1000.0, 0.71);
    EXPECT_NEAR(section.response()[0], 0.0, 1e-5);
    EXPECT_NEAR(section.response()[4095], -6.0, 1e-3);
}

TEST(Shelves, LowShelfBoostIsBoostedAtTheBottomAndFlatAtTheTop) {
    const FilterSection section = MakeSection(SectionKind::LowShelf, 6.0, 1000.0, 0.71);
    EXPECT_NEAR(section.response()[0], 6.0, 1e-5);
    EXPECT_NEAR(section.response()[4095], 0.0, 1e-3);
}

TEST(Shelves, BoostAndCutMirrorEachOther) {
    for (SectionKind kind : {SectionKind::LowShelf, SectionKind::HighShelf}) {
        const FilterSection boost = MakeSection(kind, 9.0, 300.0, 1.4);
        const FilterSection cut = MakeSection(kind, -9.0, 300.0, 1.4);
        for (int i = 0; i < kGridSize; ++i) ASSERT_NEAR(cut.response()[i], -boost.response()[i], 1e-9);
    }
}

TEST(AllPass, MagnitudeIsFlat) {
    for (SectionKind kind : {SectionKind::AllPass1, SectionKind::AllPass2}) {
        // The 5 dB passed in must have no effect, as an all-pass changes phase only.
        const FilterSection section = MakeSection(kind, 5.0, 1000.0, 1.7);
        for (double value : section.response()) ASSERT_NEAR(value, 0.0, 1e-9);
    }
}

TEST(AllPass, FirstOrderTurnsHalfATurnSecondOrderAFullTurn) {
    const FilterSection first = MakeSection(SectionKind::AllPass1, 0.0, 1000.0, 1.7, true);
    EXPECT_NEAR(first.response()[0], 18.0, 0.05);       // −1 at DC
    EXPECT_NEAR(first.response()[4095], 0.0, 0.05);     // +1 at Nyquist
    EXPECT_NEAR(EvaluateAt(first, 1000.0), 9.0, 1e-9);  // a quarter turn at freq

    // 0 → −360°: the wrapped value drops to −18 just below freq and continues from +18 above it.
    const FilterSection second = MakeSection(SectionKind::AllPass2, 0.0, 1000.0, 1.7, true);
    // Once wrapped, a full turn ends where it began, so both ends read 0 and the turn shows only
    // as the jump between points 2624 and 2625, on either side of 1000 Hz.
    EXPECT_NEAR(second.response()[0], 0.0, 0.05);
    EXPECT_NEAR(second.response()[4095], 0.0, 0.05);
    EXPECT_LT(second.response()[2624], -17.0);  // 999.6 Hz
    EXPECT_GT(second.response()[2625], 17.0);   // 1000.145 Hz
}

TEST(FlatSection, IsZeroInMagnitudeAndPhase) {
    for (bool phase : {false, true}) {
        const FilterSection section = MakeSection(SectionKind::Flat, 6.0, 1000.0, 1.4, phase);
        for (double value : section.response()) ASSERT_EQ(value, 0.0);
        EXPECT_EQ(EvaluateAt(section, 1000.0), 0.0);
    }
}

// Squares the fast logarithm does not take go through std::log10: a first-order stage with a zero
// coefficient divides by zero in its design, and its curve is NaN everywhere, not finite numbers.
TEST(FilterSection, NonsenseParametersGiveNaNNotFiniteValues) {
    FilterSection section;
    SetSection(section, 0.0, 1000.0, 0.4, SectionKind::LowPass1Scaled, 0.0f);
    for (double value : section.response()) ASSERT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(EvaluateAt(section, 1000.0)));
}

TEST(FilterSection, PhaseModeChangesNothingUntilTheNextEvaluation) {
    FilterSection section = MakeSection(SectionKind::LowPass2, 0.0, 1000.0, 0.71);
    // This has to be a copy: response() returns a reference to the section's current curve, and a
    // reference would only be compared with itself below.
    const Curve magnitude = section.response();
    SetSectionPhaseMode(section, true);
    EXPECT_TRUE(section.phaseMode());
    EXPECT_EQ(section.response(), magnitude);
    // Keeps the design and recomputes the curve in the new mode. A second-order low-pass reaches
    // −90 degrees, −9 units, at freq and nears −180 degrees, −18 units, at Nyquist.
    EvaluateSection(section);
    EXPECT_NEAR(section.response()[4095], -18.0, 0.1);
    EXPECT_NEAR(EvaluateAt(section, 1000.0), -9.0, 1e-9);
}

// Comparing doubles takes −0.0 and 0.0 as equal; comparing their bits tells them apart.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// A flat curve is the shared one, with the bits an evaluation gives (−0.0); a curve that is not flat
// has memory of its own, and a copy of a section owns its own copy.
TEST(FilterSection, FlatCurvesShareOneCurveWithTheEvaluatedBits) {
    FilterSection fresh;
    EXPECT_FALSE(fresh.ownsCurve());
    EvaluateSection(fresh);  // the design a new section stands for, evaluated
    EXPECT_FALSE(fresh.ownsCurve());
    for (double value : fresh.response()) ASSERT_EQ(Bits(value), Bits(-0.0));

    FilterSection band;
    SetSection(band, 6.0, 1000.0, 2.0, SectionKind::Peaking);
    ASSERT_TRUE(band.ownsCurve());
    const FilterSection copy = band;
    // Back at 0 dB the band must return to the shared curve. The copy was taken before this and
    // has to keep its 6 dB peak.
    SetSection(band, 0.0, 1000.0, 2.0, SectionKind::Peaking);
    EXPECT_FALSE(band.ownsCurve());
    EXPECT_EQ(&band.response(), &FilterSection::FlatCurve());
    ASSERT_TRUE(copy.ownsCurve());
    // Adding 0.5 before the truncating cast rounds to the nearest point: 2624.94 becomes 2625.44
    // and then 2625.
    EXPECT_NEAR(copy.response()[static_cast<std::size_t>(GridPosition(1000.0) + 0.5)], 6.0, 0.01);

    // The phase of a second-order all-pass is not flat, even where its numerator would be.
    FilterSection allPass;
    SetSectionPhaseMode(allPass, true);
    SetSection(allPass, 0.0, 1000.0, 1.7, SectionKind::AllPass2);
    EXPECT_TRUE(allPass.ownsCurve());
    FilterSection assigned;
    assigned = allPass;
    EXPECT_EQ(assigned.response(), allPass.response());
    // Equal values at different addresses show a deep copy, so a new design of one section cannot
    // alter the other's curve.
    EXPECT_NE(&assigned.response(), &allPass.response());
    // Assigning a flat section over one that owns a curve must take it back to the shared curve.
    assigned = fresh;
    EXPECT_FALSE(assigned.ownsCurve());
}

// EvaluateAt shares the design and the per-point formula with the curve: on the grid, bit for bit.
TEST(EvaluateAt, IsTheCurveOnTheGrid) {
    const SectionKind kinds[] = {
        SectionKind::Peaking,         SectionKind::LowShelf,       SectionKind::HighShelf,
        SectionKind::HighPass2,       SectionKind::LowPass2,       SectionKind::AllPass1,
        SectionKind::AllPass2,        SectionKind::Flat,           SectionKind::LowPass1Scaled,
        SectionKind::LowPass2Damped,  SectionKind::LowPass2Bessel, SectionKind::HighPass1Scaled,
        SectionKind::HighPass2Damped, SectionKind::HighPass2Bessel};
    for (SectionKind kind : kinds) {
        for (double gain : {-4.5, 0.0, 7.0}) {  // 0 dB: most kinds are the shared flat curve
            for (bool phase : {false, true}) {
                FilterSection section;
                SetSectionPhaseMode(section, phase);
                // Both coefficients are passed for each kind and are not zero, because a
                // first-order scaled stage with a zero coefA would give NaN instead of a curve to
                // compare.
                SetSection(section, gain, 730.0, 2.1, kind, 0.7743f, 0.389f);
                // A step of 13 keeps the test short and still reaches both ends of the curve, as
                // 4095 is 13·315.
                for (int i = 0; i < kGridSize; i += 13) {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(EvaluateAt(section, GridFrequency(i))),
                              std::bit_cast<std::uint64_t>(section.response()[i]))
                        << "kind " << static_cast<int>(kind) << " point " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvade::response
