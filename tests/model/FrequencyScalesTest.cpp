/*
 * Pins the conversions between control indexes or codes and the values and texts they stand for:
 * frequency, Q, gain, slope and filter type. Frequency, Q and gain are walked there and back over
 * their whole index range, while tables of literals fix single points, so an error made equally in
 * both directions still shows. Input outside a scale has an expected result too: a frequency gives
 * an index beyond the range, a Q is clamped, a name comes back empty.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/FrequencyScales.h"

namespace korvade {
namespace {

TEST(FrequencyScalesTest, EveryFrequencyIndexComesBack) {
    for (int i = 0; i <= kMaxFreqIndex; ++i) {
        ASSERT_EQ(IndexFromFreq(FreqFromIndex(i)), i);
    }
}

// Thirty steps make an octave: index 200 is 1000 x 2^(30 / 30) = 2000 Hz, and index 0 is 1000 x
// 2^(-170 / 30) = 19.686 Hz.
TEST(FrequencyScalesTest, CharacteristicFrequencies) {
    struct Case {
        int index;
        double hz;
        double tolerance;  // half a unit of the last digit given
    };
    const Case cases[] = {
        {0, 19.686, 0.0005}, {1, 20.146, 0.0005},  {31, 40.29, 0.005},   {169, 977.16, 0.005},
        {200, 2000.0, 1e-9}, {270, 10079.4, 0.05}, {299, 19698.3, 0.05}, {300, 20158.7, 0.05},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FreqFromIndex(c.index), c.hz, c.tolerance) << "index " << c.index;
    }
    // The exponent is zero at index 170, so the result must be exact and gets no tolerance.
    EXPECT_EQ(FreqFromIndex(170), 1000.0);
}

// The single-precision values, from an independent float32 rounding of 1000 x 2^((i - 170) / 30).
TEST(FrequencyScalesTest, SingleFrequenciesAreTheNearestFloats) {
    struct Case {
        int index;
        double hz;
    };
    const Case cases[] = {
        {0, 19.68626594543457},    {1, 20.146411895751953},  {169, 977.1599731445312},
        {170, 1000.0},             {171, 1023.3739013671875}, {300, 20158.736328125},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleFreqFromIndex(c.index), c.hz) << "index " << c.index;
        // The index must survive the rounding to single precision, so the inverse has to absorb
        // that small error.
        EXPECT_EQ(IndexFromFreq(SingleFreqFromIndex(c.index)), c.index);
    }
}

// The result is not clamped: 19 Hz lies about 1.5 steps below index 0 and 25000 Hz lands near 309,
// so a caller has to check the range before indexing with it.
TEST(FrequencyScalesTest, IndexFromFreqBeyondTheRange) {
    EXPECT_EQ(IndexFromFreq(1000.0), 170);
    EXPECT_LT(IndexFromFreq(19.0), 0);
    EXPECT_GT(IndexFromFreq(25000.0), kMaxFreqIndex);
    EXPECT_LT(IndexFromFreq(0.0), 0);  // no index, but no failure either
    EXPECT_LT(IndexFromFreq(-5.0), 0);
}

TEST(FrequencyScalesTest, FrequencyTexts) {
    struct Case {
        double hz;
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {FreqFromIndex(170), "1.00KHz", "1.00KHz"},
        {FreqFromIndex(169), " 977.2Hz", "977.2Hz"},
        {FreqFromIndex(0), " 19.7Hz", "19.7Hz"},
        {FreqFromIndex(300), "20.16KHz", "20.16KHz"},
        {FreqFromIndex(188), "1.52KHz", "1.52KHz"},
        {999.99999, "1.00KHz", "1.00KHz"},  // 1000 in single precision
        {999.9, " 999.9Hz", "999.9Hz"},
    };
    // The kHz form starts at 1000 after rounding to single precision. Below that the padded form
    // carries one leading blank, which the plain form drops.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFrequency(c.hz), c.text);
        EXPECT_EQ(FormatFrequencyPlain(c.hz), c.plain);
    }
    EXPECT_EQ(FreqIndexText(169), " 977.2Hz");
}

TEST(FrequencyScalesTest, EveryQTableValueComesBack) {
    for (int i = 0; i <= kMaxQIndex; ++i) {
        ASSERT_EQ(IndexFromQ(QFactorTable[static_cast<std::size_t>(i)]), i);
    }
}

TEST(FrequencyScalesTest, IndexFromTypedQ) {
    struct Case {
        double q;
        int index;
    };
    // The index is 100 minus the steps of factor 1.0596 below 128, taken to the nearest: 3.0 lies
    // 64.83 steps down and gives 35, 1.1 lies 82.17 down and gives 18. Beyond either end, zero and
    // negatives included, the end index is returned.
    const Case cases[] = {
        {0.3, 0}, {0.4, 0}, {0.0, 0}, {-1.0, 0}, {200.0, 100}, {128.0, 100}, {1.1, 18}, {0.70, 10}, {3.0, 35},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndexFromQ(c.q), c.index) << c.q;
    }
}

TEST(FrequencyScalesTest, QWhoseStepCountIsAWholeNumberIsNotRoundedUp) {
    // 128 / 1.0596^90: the step count c computes to exactly 90, whose text has no decimal point.
    const double q = 0.69893132190441765;
    // Proves that this q really hits the whole-number case; otherwise the check below could pass
    // without exercising it.
    ASSERT_EQ(std::log(128.0 / q) / std::log(1.0596), 90.0);
    EXPECT_EQ(IndexFromQ(q), 10);
}

TEST(FrequencyScalesTest, QTexts) {
    EXPECT_EQ(QIndexText(0), "0.40");
    EXPECT_EQ(QIndexText(56), "10.10");
    EXPECT_EQ(QIndexText(100), "128.00");
    EXPECT_EQ(QIndexText(ShelfPassQLimit), "3.00");
    EXPECT_EQ(QIndexText(ShelfPassDefaultQ), "0.71");
    EXPECT_EQ(QIndexText(kDefaultBandQ), "1.70");
}

TEST(FrequencyScalesTest, EqGainCodes) {
    struct Case {
        double db;
        int code;
    };
    // A code is 120 plus the gain in tenths of a dB, and half a tenth goes toward 0 dB: 0.15 gives
    // 121, -0.15 gives 119.
    const Case cases[] = {{-12.0, 0}, {12.0, 240}, {0.05, 120}, {-0.15, 119}, {0.15, 121}, {-3.4, 86}};
    for (const Case& c : cases) {
        EXPECT_EQ(CodeFromGain(c.db), c.code) << c.db;
    }
    for (int code = 0; code <= kMaxEqGainCode; ++code) {
        ASSERT_EQ(CodeFromGain(GainFromCode(code)), code);
    }
}

TEST(FrequencyScalesTest, EqGainTexts) {
    EXPECT_EQ(FormatEqGain(119), "-0.1dB");
    EXPECT_EQ(FormatEqGain(120), "+0.0dB");
    EXPECT_EQ(FormatEqGain(125), "+0.5dB");
    EXPECT_EQ(FormatEqGain(0), "-12.0dB");
    EXPECT_EQ(FormatEqGain(240), "+12.0dB");
}

TEST(FrequencyScalesTest, SlopeSelectorsAndBypass) {
    for (std::string_view name : SlopeNames) {
        EXPECT_EQ(name.size(), 11u) << name;
    }
    EXPECT_EQ(SlopeText(0), "BYPASS");
    EXPECT_EQ(SlopeText(20), "LINK/R-48dB");
    EXPECT_EQ(SlopeText(21), "");

    // Code 5 with the bypass released selects "LK -12".
    EXPECT_EQ(kSlopeSelectorTexts[static_cast<std::size_t>(SelectorItemFromSlopeCode(5))], "LK -12");
    EXPECT_EQ(SlopeSelectorText(5), "LK -12");
    // Releasing the bypass of a filter whose selector shows "BL -24" gives code 9.
    EXPECT_EQ(SlopeCode(false, 8), 9);
    EXPECT_EQ(kSlopeSelectorTexts[8], "BL -24");
    EXPECT_EQ(SlopeCode(true, 8), 0);
    // Code 0, and codes the selectors do not offer, leave the selector's item as it was.
    EXPECT_EQ(SelectorItemFromSlopeCode(0), -1);
    EXPECT_EQ(SelectorItemFromSlopeCode(11), -1);
    EXPECT_EQ(SlopeSelectorText(11), "");
}

TEST(FrequencyScalesTest, EqTypes) {
    for (int type = 0; type < kEqTypeCount; ++type) {
        EXPECT_EQ(IsShelfOrPassType(type), type >= 1 && type <= 4) << type;
    }
    EXPECT_EQ(EqTypeName(3), "Low Pass");
    EXPECT_EQ(EqTypeName(7), "");
    for (std::string_view text : kInitialBandTypeTexts) {
        EXPECT_EQ(text.size(), 12u) << text;
    }
}

}  // namespace
}  // namespace korvade
