/*
 * Checks the path from a raw level reading through decibels to a meter position, and from a
 * position to the number of lit segments.
 */
#include <gtest/gtest.h>

#include "model/Levels.h"

namespace korvade {
namespace {

TEST(Levels, ReadingsToMeterPositions) {
    struct Case {
        std::uint32_t value;
        int input, output;
    };
    // Full scale is 2^27, so 2^24 is 20 x log10(1/8) = -18.06 dB. 0xFFFFFF00 is about +30 dB and
    // stays at the top position.
    const Case cases[] = {
        {1u << 27, 9, 8},  // 0 dB
        {1u << 24, 8, 7},  // -18.06 dB: -18 is not below it
        {0, 0, 0},         // silence, about -282 dB
        {0xFFFFFF00u, 9, 8},
        {1u << 21, 6, 5},  // -36.1 dB
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputMeterPosition(c.value), c.input) << c.value;
        EXPECT_EQ(OutputMeterPosition(c.value), c.output) << c.value;
    }
    EXPECT_NEAR(LevelDb(1u << 27), 0.0, 1e-9);
    EXPECT_NEAR(LevelDb(1u << 24), -18.0618, 1e-4);
}

TEST(MeterSegments, PositionLightsBottomSegmentsAndClamps) {
    MeterSegments meter(9, 9);
    // SetPosition returns whether the call changed anything, judged after clamping.
    EXPECT_TRUE(meter.SetPosition(4));
    EXPECT_EQ(meter.Lit(), 4);
    EXPECT_FALSE(meter.SetPosition(4));
    EXPECT_TRUE(meter.SetPosition(12));
    EXPECT_EQ(meter.Position(), 9);
    EXPECT_EQ(meter.Lit(), 9);
    EXPECT_TRUE(meter.SetPosition(-3));
    EXPECT_EQ(meter.Lit(), 0);

    // Lit segments are position x segments / maximum, rounded down: 39 x 5 / 100 = 1.95 lights
    // one, and the top one waits for the full 100.
    MeterSegments coarse(5, 100);  // the default meter: 5 segments over 0..100
    coarse.SetPosition(39);
    EXPECT_EQ(coarse.Lit(), 1);
    coarse.SetPosition(99);
    EXPECT_EQ(coarse.Lit(), 4);
    coarse.SetPosition(100);
    EXPECT_EQ(coarse.Lit(), 5);

    MeterSegments lamp(1, 1);
    lamp.SetPosition(1);
    EXPECT_EQ(lamp.Lit(), 1);
}

}  // namespace
}  // namespace korvade
