#include <gtest/gtest.h>

#include "model/BandRules.h"
#include "model/FrequencyScales.h"

namespace korvade {
namespace {

// Types: 0 Peak, 1 Low Shelf, 2 High Shelf, 3 Low Pass, 4 High Pass, 5 Allpass1, 6 Allpass2.
TEST(BandRules, QFollowsTheTypeChange) {
    struct Case {
        int oldType, newType, q, expected;
    };
    const Case cases[] = {
        {0, 0, 80, 80},   // Peak stays Peak: any Q stays
        {5, 5, 100, 100}, // so does an all-pass
        {0, 1, 80, 10},   // becoming a shelf: Q 0.71
        {0, 4, 5, 10},    // becoming a pass: Q 0.71 even from below the limit
        {1, 2, 20, 10},   // shelf to shelf of the other side is a change of type too
        {1, 0, 20, 25},   // leaving a shelf: the factory Q 1.70
        {3, 6, 35, 25},
        {2, 2, 80, 35},   // a shelf keeps its Q, limited to Q 3.00
        {4, 4, 35, 35},
        {4, 4, 12, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandQForType(c.oldType, c.newType, c.q), c.expected)
            << c.oldType << " -> " << c.newType << " at " << c.q;
    EXPECT_EQ(MaxBandQ(0), 100);
    EXPECT_EQ(MaxBandQ(3), 35);
}

TEST(BandRules, CodesOfABandInPhysicalValues) {
    struct Case {
        double hz, q, db;
        int type;
        PeqBand expected;  // gain, freq, q, type
    };
    const Case cases[] = {
        {1000.0, 1.7, 0.0, 0, {120, 170, 25, 0}},
        {1000.0, 0.71, -3.55, 1, {85, 170, 10, 1}},   // tenths cut toward zero
        {20000.0, 3.0, 12.0, 4, {240, 300, 35, 4}},
        {19.7, QFactorTable[100], -12.0, 6, {0, 0, 100, 6}},
        {100000.0, 1.7, 40.0, 0, {240, 300, 25, 0}},  // held within the codes' ranges
        {1.0, 1.7, -40.0, 0, {0, 0, 25, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandCodes(c.hz, c.q, c.db, c.type), c.expected) << c.hz << " Hz " << c.db << " dB";
}

}  // namespace
}  // namespace korvade
