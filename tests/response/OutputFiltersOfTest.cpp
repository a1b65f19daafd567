#include <gtest/gtest.h>

#include <cmath>

#include "model/PresetRecord.h"
#include "response/MarkerDrag.h"
#include "response/OutputFilters.h"

namespace korvade::response {
namespace {

// A record's codes become the physical values the response is computed from: frequency index
// 170 = 1000 Hz in 1/30-octave steps, gain code 120 = 0 dB in tenths, Q index from the Q table, and
// the output's PEQ bypass mask marks the bypassed bands.
TEST(OutputFiltersOf, TurnsAnOutputsCodesIntoPhysicalValues) {
    PresetRecord record = DefaultRecord();
    record.SetBand(5, 0, PeqBand{150, 170, 25, 0});  // +3 dB at 1 kHz, Q 1.70
    record.SetBand(5, 6, PeqBand{35, 200, 10, 2});   // -8.5 dB at 2 kHz, Q 0.71, high shelf
    record.SetPeqBypassMask(5, 0b1000000);
    record.SetHighPass(5, 80, 10);  // 1000 Hz / 2^3 = 125 Hz, LR-24
    record.SetLowPass(5, 290, 0);

    OutputFilters f = OutputFiltersOf(record, 5);
    EXPECT_EQ(f.bands[0].type, 0);
    EXPECT_DOUBLE_EQ(f.bands[0].gainDb, 3.0);
    EXPECT_NEAR(f.bands[0].freqHz, 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.bands[0].q, 1.7);
    EXPECT_FALSE(f.bands[0].bypassed);
    EXPECT_EQ(f.bands[6].type, 2);
    EXPECT_DOUBLE_EQ(f.bands[6].gainDb, -8.5);
    EXPECT_NEAR(f.bands[6].freqHz, 2000.0, 0.5);
    EXPECT_DOUBLE_EQ(f.bands[6].q, 0.71);
    EXPECT_TRUE(f.bands[6].bypassed);
    EXPECT_EQ(f.highPass.slopeCode, 10);
    EXPECT_NEAR(f.highPass.freqHz, 125.0, 0.1);
    EXPECT_EQ(f.lowPass.slopeCode, 0);
    // Another output of the same record is not affected.
    EXPECT_FALSE(OutputFiltersOf(record, 4).bands[6].bypassed);
}

TEST(MarkerDrag, LandsOnTheNearestFrequencyIndexWithinTheDragRange) {
    // Grid position x stands for 48000^(x/4096) Hz.
    EXPECT_NEAR(FrequencyAtPosition(0.0), 1.0, 1e-12);
    EXPECT_NEAR(FrequencyAtPosition(4096.0), 48000.0, 1e-6);
    EXPECT_NEAR(FrequencyAtPosition(2048.0), std::sqrt(48000.0), 1e-9);
    struct Case {
        double hz;        // where the mouse is
        double expected;  // where the marker lands
        double tolerance;
    };
    const Case cases[] = {
        {1000.0, 1000.0, 1e-9}, {1011.0, 1000.0, 1e-9},  // less than half a step away
        {1013.0, 1023.37, 0.01},                          // more than half a step
        {10.0, 19.7, 0.0},                                // below the lowest index
        {30000.0, 20160.0, 0.0},                          // above the top of the range
    };
    for (const Case& c : cases) {
        double x = 4096.0 * std::log10(c.hz) / std::log10(48000.0);
        EXPECT_NEAR(MarkerDragFrequency(x), c.expected, c.tolerance) << c.hz << " Hz";
    }
}

}  // namespace
}  // namespace korvade::response
