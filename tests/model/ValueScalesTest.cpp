/*
 * Pins the conversions between a slider's position, the stored code, the shown text and a typed
 * number. Positions and codes differ by a fixed offset per parameter, while text and typed values
 * go through the parameter's own scale: decibels, milliseconds, a ratio table or a delay counted
 * in samples. Values outside a range are held at its nearest end when shown or typed, whereas
 * IsCodeInRange reports them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/ValueScales.h"

namespace korvade {
namespace {

TEST(ValueScalesTest, CodeRangesAndPageStepsOfEverySlider) {
    struct Case {
        Param param;
        int minCode;
        int maxCode;
        int positionOfMinCode;
        int pageStep;
    };
    // Position is code plus a fixed offset: gain code 0 sits at -280, so code 400 sits at 120.
    // GateHold and CompRelease start at code 9 because a time code is one less than its
    // milliseconds, which makes 10 ms their shortest time.
    const Case cases[] = {
        {Param::Gain, 0, 400, -280, 6},       {Param::GateThreshold, 0, 180, -180, 10},
        {Param::GateAttack, 0, 998, 0, 10},   {Param::GateHold, 9, 998, 9, 10},
        {Param::GateRelease, 0, 2999, 0, 10}, {Param::CompThreshold, 0, 220, -180, 10},
        {Param::CompAttack, 0, 998, 0, 10},   {Param::CompRelease, 9, 2999, 9, 10},
        {Param::CompRatio, 0, 15, 0, 1},      {Param::CompKnee, 0, 12, 0, 1},
        {Param::Delay, 0, 29988, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.param));
        SliderRange range = RangeOf(c.param);
        EXPECT_EQ(PositionFromCode(c.param, c.minCode), c.positionOfMinCode);
        // The range's ends are positions, not codes, so they must be converted before they can be
        // compared with the code limits.
        EXPECT_EQ(CodeFromPosition(c.param, range.minimum), c.minCode);
        EXPECT_EQ(CodeFromPosition(c.param, range.maximum), c.maxCode);
        EXPECT_EQ(range.pageStep, c.pageStep);
        EXPECT_TRUE(IsCodeInRange(c.param, c.maxCode));
        EXPECT_FALSE(IsCodeInRange(c.param, c.minCode - 1));
        EXPECT_FALSE(IsCodeInRange(c.param, c.maxCode + 1));
    }
}

TEST(ValueScalesTest, TextOfCode) {
    struct Case {
        Param param;
        int code;
        DelayUnit unit;
        const char* text;
    };
    constexpr DelayUnit ms = DelayUnit::Milliseconds;
    // Gain changes step at code 80: 79 gives -60 + 79 x 0.5 = -20.5, and 81 gives -20 + 0.1 =
    // -19.9. Thresholds keep half-decibel steps throughout, so CompThreshold 220 is -90 + 110 =
    // +20. Zero carries a plus sign, and CompAttack pads its number to three places where
    // GateAttack does not. Delay codes are samples at 44.1 kHz: 29988 / 44.1 = 680 ms, which at
    // 343.5 m/s is 233.58 m.
    const Case cases[] = {
        {Param::Gain, 0, ms, "-60.0dB"},
        {Param::Gain, 79, ms, "-20.5dB"},
        {Param::Gain, 80, ms, "-20.0dB"},
        {Param::Gain, 81, ms, "-19.9dB"},
        {Param::Gain, 279, ms, "-0.1dB"},
        {Param::Gain, 280, ms, "+0.0dB"},
        {Param::Gain, 400, ms, "+12.0dB"},
        {Param::GateThreshold, 0, ms, "-90.0dB"},
        {Param::GateThreshold, 180, ms, "+0.0dB"},
        {Param::CompThreshold, 220, ms, "+20.0dB"},
        {Param::CompThreshold, 179, ms, "-0.5dB"},
        {Param::GateAttack, 0, ms, "1ms"},
        {Param::GateHold, 9, ms, "10ms"},
        {Param::GateRelease, 2999, ms, "3000ms"},
        {Param::CompAttack, 0, ms, "  1ms"},
        {Param::CompAttack, 98, ms, " 99ms"},
        {Param::CompRelease, 2999, ms, "3000ms"},
        {Param::CompRatio, 0, ms, "1:1.0"},
        {Param::CompRatio, 13, ms, "1:10"},
        {Param::CompRatio, 14, ms, "1:20"},
        {Param::CompRatio, 15, ms, "Limit"},
        {Param::CompKnee, 6, ms, "6dB"},
        {Param::Delay, 0, ms, "0.000 ms"},
        {Param::Delay, 29988, ms, "680.000 ms"},
        {Param::Delay, 29987, ms, "679.977 ms"},
        {Param::Delay, 29988, DelayUnit::Metres, "233.580 m"},
        {Param::Delay, 29988, DelayUnit::Feet, "766.329 ft"},
        {Param::Delay, 4410, DelayUnit::Feet, "112.695 ft"},
        // A code beyond the range shows what the slider shows: the nearest end.
        {Param::Gain, 500, ms, "+12.0dB"},
        {Param::CompRatio, 40, ms, "Limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFromCode(c.param, c.code, c.unit), c.text);
    }
}

TEST(ValueScalesTest, GainStepsAreHalfDecibelsBelowMinus20AndTenthsAbove) {
    // Starts one above the lowest position because each step looks back at p - 1. The step from
    // -201 to -200 is still 0.5; the one to -199 is the first of 0.1.
    for (int p = -279; p <= 120; ++p) {
        double step = GainDb(p) - GainDb(p - 1);
        double expected = p <= -200 ? 0.5 : 0.1;  // position -200 is -20 dB
        ASSERT_NEAR(step, expected, 1e-9) << "position " << p;
    }
    // Equal steps alone would let the whole curve be shifted, so both ends and the joint are fixed
    // as well.
    EXPECT_DOUBLE_EQ(GainDb(-280), -60.0);
    EXPECT_DOUBLE_EQ(GainDb(-200), -20.0);
    EXPECT_DOUBLE_EQ(GainDb(120), 12.0);
}

TEST(ValueScalesTest, ValueFromPositionInTheUserUnit) {
    EXPECT_DOUBLE_EQ(ValueFromPosition(Param::CompThreshold, -1), -0.5);
    EXPECT_DOUBLE_EQ(ValueFromPosition(Param::GateHold, 9), 10.0);
    EXPECT_DOUBLE_EQ(ValueFromPosition(Param::CompRatio, 7), 3.0);
    // The last ratio entry, shown as Limit, has the numeric value 20.1, just above the 20 before
    // it.
    EXPECT_DOUBLE_EQ(ValueFromPosition(Param::CompRatio, 15), 20.1);
    EXPECT_DOUBLE_EQ(ValueFromPosition(Param::CompKnee, 12), 12.0);
    EXPECT_NEAR(ValueFromPosition(Param::Delay, 29988, DelayUnit::Metres), 233.58, 0.0005);
}

TEST(ValueScalesTest, RatioFromTypedNumberIsTheFirstTableRatioAtLeastIt) {
    // Each table ratio must find its own index, which holds only while the table rises without
    // duplicates.
    for (int i = 0; i < kRatioCount; ++i) {
        EXPECT_EQ(RatioIndexFromValue(kRatioValues[static_cast<std::size_t>(i)]), i);
    }
    struct Case {
        double ratio;
        int index;
    };
    // A number below the table takes the first entry and one above it the last. 20.05 falls
    // between 20 and 20.1, so it already selects index 15.
    const Case cases[] = {{0.5, 0}, {1.2, 2}, {2.1, 6}, {20.0, 14}, {20.05, 15}, {25.0, 15}, {1e9, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(RatioIndexFromValue(c.ratio), c.index) << c.ratio;
    }
}

TEST(ValueScalesTest, TypedDelayIsCutToAWholeSampleAndLimited) {
    struct Case {
        double value;
        DelayUnit unit;
        int code;
    };
    // 700 ms would be 30870 samples and is held at 29988. The 1e300 and NaN rows matter because
    // converting a double that does not fit an int is undefined in C++, so both must be dealt with
    // before the conversion.
    const Case cases[] = {
        {1.0, DelayUnit::Milliseconds, 44},       // 44.1 cut toward zero
        {680.0, DelayUnit::Milliseconds, 29987},  // 680 x single-precision 44.1 = 29987.999
        {700.0, DelayUnit::Milliseconds, 29988},
        {0.0, DelayUnit::Milliseconds, 0},
        {1.0, DelayUnit::Metres, 128},  // 128.38 samples
        {1.0, DelayUnit::Feet, 39},     // 39.13 samples
        {1e300, DelayUnit::Feet, 29988},
        {std::numeric_limits<double>::quiet_NaN(), DelayUnit::Metres, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DelayCodeFromValue(c.value, c.unit), c.code) << c.value << " unit " << static_cast<int>(c.unit);
    }
}

TEST(ValueScalesTest, DelayUnitCodes) {
    EXPECT_EQ(DelayUnitFromCode(2), DelayUnit::Feet);
    // Codes on either side give an empty optional, not an enum value without a name.
    EXPECT_FALSE(DelayUnitFromCode(3).has_value());
    EXPECT_FALSE(DelayUnitFromCode(-1).has_value());
}

}  // namespace
}  // namespace korvade
