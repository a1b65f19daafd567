/*
 * Checks how a segmented level meter turns a position into lit segments, colours and pixel rows.
 * The three band sizes add up to the segment count, index 0 is the top segment, and lighting grows
 * from the highest index upwards. A table of cases covers clamping and rounding, and single tests
 * cover the defaults, the overlap, a shrinking range and a meter without segments.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ui/widgets/SegmentMeter.h"

namespace korvade {
namespace {

// The first three numbers are segments per band from the top; stored is the position expected
// after clamping to 0..max. Partly reached segments stay dark: with bands 1, 1, 3 and max 100 a
// segment stands for 20, so position 41 lights 2 and position 19 lights none.
struct MeterCase {
    int first, second, third, max;
    int position;
    int lit;
    int stored;
};

class SegmentMeterPositionTest : public testing::TestWithParam<MeterCase> {};

TEST_P(SegmentMeterPositionTest, LightsTheBottomSegments) {
    test::EnsureGuiApplication();
    const MeterCase& c = GetParam();
    SegmentMeter bar;
    bar.SetBands(c.first, c.second, c.third);
    bar.SetMax(c.max);
    bar.SetPosition(c.position);
    EXPECT_EQ(bar.Lit(), c.lit);
    EXPECT_EQ(bar.Position(), c.stored);
    int n = bar.SegmentCount();
    for (int k = 0; k < n; ++k) {
        // With bands 1, 2, 6, segment 0 is band 0, segments 1 and 2 are band 1 and the rest band
        // 2. With 4 of 9 lit, k >= 5 is lit.
        int band = k < c.first ? 0 : k < c.first + c.second ? 1 : 2;
        bool lit = k >= n - c.lit;
        EXPECT_EQ(bar.SegmentColor(k), lit ? bar.LitColor(band) : bar.UnlitColor(band)) << "segment " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Meters, SegmentMeterPositionTest,
                         testing::Values(MeterCase{1, 2, 6, 9, 12, 9, 9},  // above Max: all lit, Max kept
                                         MeterCase{1, 2, 6, 9, 9, 9, 9}, MeterCase{1, 2, 6, 9, 4, 4, 4},
                                         MeterCase{1, 2, 6, 9, -3, 0, 0},     // below Min
                                         MeterCase{1, 3, 4, 8, 7, 7, 7},      // output meter
                                         MeterCase{0, 1, 0, 1, 1, 1, 1},      // limit lamp on
                                         MeterCase{1, 1, 3, 100, 19, 0, 19},  // default: 20 per segment
                                         MeterCase{1, 1, 3, 100, 41, 2, 41}, MeterCase{1, 1, 3, 100, 99, 4, 99},
                                         MeterCase{1, 1, 3, 100, 100, 5, 100}));

TEST(SegmentMeterTest, DefaultsAndLampColours) {
    test::EnsureGuiApplication();
    SegmentMeter bar;
    EXPECT_EQ(bar.size(), QSize(14, 132));
    EXPECT_EQ(bar.SegmentCount(), 5);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.UnlitColor(0), QColor(128, 0, 0));
    EXPECT_EQ(bar.UnlitColor(1), QColor(128, 128, 0));
    EXPECT_EQ(bar.UnlitColor(2), QColor(0, 128, 0));
    EXPECT_EQ(bar.LitColor(0), QColor(255, 0, 0));
    EXPECT_EQ(bar.LitColor(1), QColor(255, 255, 0));
    EXPECT_EQ(bar.LitColor(2), QColor(0, 255, 0));
}

TEST(SegmentMeterTest, SegmentsOverlapTheirNeighbours) {
    test::EnsureGuiApplication();
    SegmentMeter bar;
    bar.SetBands(1, 2, 6);
    bar.SetMax(9);
    bar.resize(14, 176);
    // 176 / 9 = 19.56: segments 21 high, starting one pixel above trunc(19.56·k).
    EXPECT_EQ(bar.SegmentHeight(), 21);
    // Segment 0 covers rows -1 to 19 and segment 1 starts at 18, so they share two rows. The last
    // covers 155 to 175, which ends exactly on the bottom row of the 176.
    EXPECT_EQ(bar.SegmentTop(0), -1);
    EXPECT_EQ(bar.SegmentTop(1), 18);
    EXPECT_EQ(bar.SegmentTop(8), 155);
}

TEST(SegmentMeterTest, ANewRangeClampsTheKeptPosition) {
    test::EnsureGuiApplication();
    SegmentMeter bar;
    bar.SetBands(1, 2, 6);
    bar.SetMax(9);
    bar.SetPosition(7);
    // Position 7 lies above the new maximum, so it is lowered to 5 without another SetPosition
    // call.
    bar.SetMax(5);
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_EQ(bar.Lit(), 9);  // at Max every segment is lit
}

TEST(SegmentMeterTest, WithoutSegmentsNothingIsLitOrDrawn) {
    test::EnsureGuiApplication();
    SegmentMeter bar;
    bar.SetBands(0, 0, 0);
    // Segment count and maximum are both zero, the two values that a height or a lit share would
    // be divided by.
    bar.SetMax(0);
    bar.SetPosition(3);
    EXPECT_EQ(bar.Lit(), 0);
    EXPECT_EQ(bar.SegmentHeight(), 0);
    // Painting copes with no segments and draws the same as with nothing lit.
    SegmentMeter idle;
    // The same empty meter, but never given a position.
    idle.SetBands(0, 0, 0);
    idle.SetMax(0);
    EXPECT_EQ(bar.grab().toImage(), idle.grab().toImage());
}

}  // namespace
}  // namespace korvade
