#include <gtest/gtest.h>

#include "response/MarkerDrag.h"

namespace korvade::response {
namespace {

// A layer of 1024 x 256 pixels showing grid positions 0..1024 and -16..+16 dB: one grid position
// per pixel column and 8 pixel rows per dB, so every position below is exact in binary and the
// gain under row py is 16 - py / 8.
const PlotMapping kArea{1024, 256, 0.0, 1024.0, -16.0, 16.0};

int RowOfGain(double db) { return static_cast<int>((16.0 - db) * 8.0); }

TEST(MarkerDrag, AColumnIsItsGridPositionOnTheLayer) {
    EXPECT_EQ(GridXAtColumn(kArea, 0), 0.0);
    EXPECT_EQ(GridXAtColumn(kArea, 512), 512.0);
    const PlotMapping shifted{512, 256, 966.0, 3840.0, -18.0, 18.0};  // the editor's x range, half size
    EXPECT_EQ(GridXAtColumn(shifted, 256), 966.0 + (3840.0 - 966.0) / 2.0);
}

TEST(MarkerDrag, HoverWidensTheHitAreaOnlyAt96Dpi) {
    EXPECT_EQ(HoverHitScale(96), 1.5);
    EXPECT_EQ(HoverHitScale(72), 1.0);
    EXPECT_EQ(HoverHitScale(144), 1.0);
}

// A marker at column 500. Horizontally it is hit while the (scaled, truncated) columns differ by less
// than 5; vertically within two whole dB steps counted from the bottom of the range, which for a
// boost of 3 dB is a gain above 1 up to 4 dB, for a cut of 3 dB (read one dB higher) a gain above -4
// up to -1 dB, and for a filter marker (0 dB) a gain above -2 up to 1 dB.
TEST(MarkerDrag, HitAreaOfAMarker) {
    struct Case {
        int px;
        double mouseDb;  // the gain under the mouse's row
        double markerDb;
        double scale;
        bool hit;
    };
    const Case cases[] = {
        {500, 3.0, 3.0, 1.0, true},    {504, 3.0, 3.0, 1.0, true},    {505, 3.0, 3.0, 1.0, false},
        {496, 3.0, 3.0, 1.0, true},    {495, 3.0, 3.0, 1.0, false},   {503, 3.0, 3.0, 1.5, true},
        {504, 3.0, 3.0, 1.5, false},   {498, 3.0, 3.0, 1.5, true},    {497, 3.0, 3.0, 1.5, false},
        {500, 4.0, 3.0, 1.0, true},    {500, 4.125, 3.0, 1.0, false}, {500, 1.125, 3.0, 1.0, true},
        {500, 1.0, 3.0, 1.0, false},   {500, -3.0, -3.0, 1.0, true},  {500, -1.0, -3.0, 1.0, true},
        {500, -0.875, -3.0, 1.0, false}, {500, -3.875, -3.0, 1.0, true}, {500, -4.0, -3.0, 1.0, false},
        {500, 0.0, 0.0, 1.0, true},    {500, 1.0, 0.0, 1.0, true},    {500, 1.125, 0.0, 1.0, false},
        {500, -1.875, 0.0, 1.0, true}, {500, -2.0, 0.0, 1.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitsMarker(kArea, c.px, RowOfGain(c.mouseDb), 500, c.markerDb, c.scale), c.hit)
            << "column " << c.px << ", " << c.mouseDb << " dB on a marker of " << c.markerDb << " dB, scale "
            << c.scale;
    }
}

// The gain under the mouse (a cut read one dB higher), held within +-12 dB and cut to 0.1 dB towards 0.
TEST(MarkerDrag, ADraggedBandTakesTheGainUnderTheMouseInTenthsOfADb) {
    struct Case {
        int row;
        double before;
        double gain;
    };
    const Case cases[] = {
        {RowOfGain(3.0), 2.0, 3.0},    {RowOfGain(2.875), 2.0, 2.8},   {RowOfGain(-2.875), 0.0, -2.8},
        {RowOfGain(-3.0), -1.0, -4.0}, {RowOfGain(-2.875), -1.0, -3.8}, {RowOfGain(0.0), 0.0, 0.0},
        {0, 5.0, 12.0},                {255, 5.0, -12.0},              {255, -5.0, -12.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DraggedGain(kArea, c.row, c.before), c.gain, 1e-9) << "row " << c.row << ", before " << c.before;
    }
}

}  // namespace
}  // namespace korvade::response
