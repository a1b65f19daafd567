/*
 * Checks how the band editor turns frequency, gain and Q values into slider positions, and
 * positions into text. Frequency and gain positions count from a centre, 0 being 1000 Hz or 0 dB,
 * so a stored frequency index is 170 higher and a gain code 120 higher. The tests share no state
 * and pin the rounding and the limits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/BandEditorScales.h"
#include "model/FrequencyScales.h"

namespace korvade {
namespace {

// The frequency whose step count from 1000 Hz is q.
double HzOfSteps(double q) {
    return 1000.0 * std::pow(kFreqStepRatio, q);
}

TEST(BandEditorScalesTest, EveryGridFrequencyGivesBackItsPosition) {
    for (int index = 0; index <= kMaxFreqIndex; ++index) {
        double hz = FreqFromIndex(index);
        ASSERT_EQ(FreqPositionFromHz(hz), index - 170) << index;
        ASSERT_EQ(FreqPositionFromHz(static_cast<float>(hz)), index - 170) << index << " single precision";
    }
}

TEST(BandEditorScalesTest, FrequencyRoundingOfTheSetter) {
    struct Case {
        double steps;
        int position;
    };
    // The step count is first taken to three significant digits; then a first decimal of 5 goes
    // toward zero and one of 6 away from it. So 5.59 gives 5, while 5.596 becomes 5.60 and gives
    // 6.
    const Case cases[] = {
        {17.549, 17},    // 17.50
        {17.5501, 18},   // 17.6 at three significant digits
        {17.6, 18},      // 17.60
        {-17.6, -18},    // away from zero
        {5.549, 5},      // 5.55
        {5.59, 5},       // 5.59
        {5.596, 6},      // 5.60
        {0.6, 1},        // 0.60
        {-0.55, 0},      // -0.55
        {117.6, 118},    // 118.00
        {117.4, 117},    // 117.00
        {99.96, 100},    // 100.0
        {200.0, 130},    // limited
        {-300.0, -170},  // limited
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreqPositionFromHz(HzOfSteps(c.steps)), c.position) << c.steps;
    }
    EXPECT_EQ(FreqPositionFromHz(0.0), kBandFreqMinPosition);
    EXPECT_EQ(FreqPositionFromHz(INFINITY), kBandFreqMaxPosition);
}

TEST(BandEditorScalesTest, GainPositionOfTheSetters) {
    EXPECT_EQ(GainPositionFromDb(-3.4), -34);
    // This setter cuts to tenths toward zero, so 2.47 gives 24 here but 25 through
    // GainPositionFromEqParam below.
    EXPECT_EQ(GainPositionFromDb(2.47), 24);
    EXPECT_EQ(GainPositionFromDb(15.0), 120);

    struct Case {
        double db;
        int position;
    };
    const Case cases[] = {{2.47, 25}, {2.45, 24}, {2.46, 25}, {-2.47, -25}, {-11.7, -117}, {12.5, 120}, {-40.0, -120}};
    for (const Case& c : cases) {
        EXPECT_EQ(GainPositionFromEqParam(c.db), c.position) << c.db;
    }
    for (int code = 0; code <= kMaxEqGainCode; ++code) {
        ASSERT_EQ(GainPositionFromEqParam(GainFromCode(code)), code - 120) << code;
    }
}

TEST(BandEditorScalesTest, Texts) {
    EXPECT_EQ(BandGainText(3 * 0.1), "0.3dB");  // 0.30000000000000004
    EXPECT_EQ(BandGainText(-0.0), "0dB");
    EXPECT_EQ(BandGainText(2.47), "2.47dB");
    EXPECT_EQ(BandGainPositionText(-35), "-3.5dB");
    EXPECT_EQ(BandGainPositionText(120), "12dB");
    EXPECT_EQ(BandGainPositionText(0), "0dB");
    EXPECT_EQ(BandFrequencyText(-1), "977.2Hz");
    EXPECT_EQ(BandFrequencyText(0), "1.00KHz");
    EXPECT_EQ(BandQText(kBandQStartPosition), "1.26");
    // The argument is a position with a fraction, not a Q: 25.9 is cut to 25, and 300 is held at
    // the last position, 100.
    EXPECT_EQ(QPositionFromValue(25.9), 25);
    EXPECT_EQ(QPositionFromValue(300.0), 100);
}

}  // namespace
}  // namespace korvade
