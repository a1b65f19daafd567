/*
 * Checks what happens when a text is typed into a value field: it is parsed, cut or rounded to a
 * slider position, limited to the range and shown again in the field's own format. A result is
 * accepted, unchanged or refused, and a refusal keeps the current position. The table-driven tests
 * cover the dynamics and delay fields through one entry function, then the band editor's
 * frequency, Q and gain through functions of their own. The grammars differ slightly between
 * fields, so a text good in one may be refused in another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BandEditorScales.h"
#include "model/EntryParsers.h"

namespace korvade {
namespace {

constexpr DelayUnit kMs = DelayUnit::Milliseconds;
constexpr EntryOutcome kAccepted = EntryOutcome::Accepted;
constexpr EntryOutcome kUnchanged = EntryOutcome::Unchanged;

// One row: the first four fields are the input, the rest the expected result. The unit matters for
// delay entries, where it decides how the number is converted and which suffix is accepted.
struct Commit {
    Param param;
    const char* typed;
    int current;
    DelayUnit unit;
    EntryOutcome outcome;
    int position;
    const char* text;
    bool caretToEnd;
};

// The checks do not stop at the first mismatch, so a failing row reports every wrong field, with
// the typed text in the trace.
void ExpectCommit(const Commit& c) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    EntryResult result = CommitEntry(c.param, c.typed, c.current, c.unit);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.position, c.position);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.caretToEnd, c.caretToEnd);
}

TEST(EntryParsersTest, DbThresholdIsCutTowardZeroToHalfDecibelsAndLimited) {
    // A threshold position counts half decibels from 0 dB. "12.7" is 25.4 halves, cut to 25 and
    // shown as +12.5dB; "-12.7" is cut to -25, toward zero, not down to -26. The very long number
    // must end at the limit instead of overflowing.
    const Commit cases[] = {
        {Param::CompThreshold, "25", 0, kMs, kAccepted, 40, "+20.0dB", false},
        {Param::CompThreshold, "-95", 0, kMs, kAccepted, -180, "-90.0dB", false},
        {Param::CompThreshold, "12.3", 0, kMs, kAccepted, 24, "+12.0dB", false},
        {Param::CompThreshold, "12.5", 0, kMs, kAccepted, 25, "+12.5dB", false},
        {Param::CompThreshold, "12.7", 0, kMs, kAccepted, 25, "+12.5dB", false},
        {Param::CompThreshold, "-12.7", 0, kMs, kAccepted, -25, "-12.5dB", false},
        {Param::CompThreshold, "-3dB", 0, kMs, kAccepted, -6, "-3.0dB", false},
        {Param::CompThreshold, "+4.5DB", 0, kMs, kAccepted, 9, "+4.5dB", false},
        {Param::CompThreshold, ".5", 0, kMs, kAccepted, 1, "+0.5dB", false},
        {Param::CompThreshold, "7-", 0, kMs, kAccepted, 14, "+7.0dB", false},  // read up to the "-"
        {Param::CompThreshold, "-99999999999999999999999", 0, kMs, kAccepted, -180, "-90.0dB", false},
        {Param::GateThreshold, "5", -20, kMs, kAccepted, 0, "+0.0dB", false},  // the slider ends at 0 dB
        {Param::GateThreshold, "5", 0, kMs, kUnchanged, 0, "+0.0dB", true},
        {Param::CompThreshold, "-10", -20, kMs, kUnchanged, -20, "-10.0dB", true},
    };
    for (const Commit& c : cases) {
        ExpectCommit(c);
    }
}

TEST(EntryParsersTest, MillisecondsTakeTheLeadingWholeNumberWithinTheSliderRange) {
    // Here a position is the milliseconds less one: "12.7ms" is read as 12 and gives 11. Hold
    // starts at 10 ms, so "3" is raised to position 9. As with the thresholds, an unchanged value
    // moves the caret to the end.
    const Commit cases[] = {
        {Param::GateAttack, "0", 5, kMs, kAccepted, 0, "1ms", false},
        {Param::CompRelease, "5000", 0, kMs, kAccepted, 2999, "3000ms", false},
        {Param::CompAttack, "1", 10, kMs, kAccepted, 0, "1ms", false},  // no leading blanks
        {Param::GateHold, "3", 100, kMs, kAccepted, 9, "10ms", false},
        {Param::GateRelease, "12.7ms", 0, kMs, kAccepted, 11, "12ms", false},
        {Param::GateRelease, "12MS", 0, kMs, kAccepted, 11, "12ms", false},
        {Param::GateRelease, "99999999999999999999999", 0, kMs, kAccepted, 2999, "3000ms", false},
        {Param::GateAttack, "12", 11, kMs, kUnchanged, 11, "12ms", true},
    };
    for (const Commit& c : cases) {
        ExpectCommit(c);
    }
}

TEST(EntryParsersTest, RatioSelectsTheFirstRatioAtLeastTheNumber) {
    // The number is looked up in a rising list, never rounded to the nearest: 1.2 goes up to 1:1.3
    // at position 2. A number above the last numbered ratio, such as 20.05 or 25, selects Limit.
    // The "1:" in front is optional, and an unchanged ratio leaves the caret alone.
    const Commit cases[] = {
        {Param::CompRatio, "1:3", 0, kMs, kAccepted, 7, "1:3.0", false},
        {Param::CompRatio, "1.2", 0, kMs, kAccepted, 2, "1:1.3", false},
        {Param::CompRatio, "1:1.3", 0, kMs, kAccepted, 2, "1:1.3", false},
        {Param::CompRatio, "25", 0, kMs, kAccepted, 15, "Limit", false},
        {Param::CompRatio, "1:20.05", 0, kMs, kAccepted, 15, "Limit", false},
        {Param::CompRatio, "3", 7, kMs, kUnchanged, 7, "1:3.0", false},
    };
    for (const Commit& c : cases) {
        ExpectCommit(c);
    }
}

TEST(EntryParsersTest, KneeIsCutToWholeDecibelsWithinZeroToTwelve) {
    // The position is the knee in whole decibels. A minus sign is accepted by the parser and the
    // value then limited, so "-3" gives 0 and is not refused.
    const Commit cases[] = {
        {Param::CompKnee, "3", 6, kMs, kAccepted, 3, "3dB", false},
        {Param::CompKnee, "3.9dB", 6, kMs, kAccepted, 3, "3dB", false},
        {Param::CompKnee, "-3", 6, kMs, kAccepted, 0, "0dB", false},
        {Param::CompKnee, "15", 6, kMs, kAccepted, 12, "12dB", false},
        {Param::CompKnee, "+6", 6, kMs, kUnchanged, 6, "6dB", true},
    };
    for (const Commit& c : cases) {
        ExpectCommit(c);
    }
}

TEST(EntryParsersTest, DelayIsConvertedFromTheCurrentUnit) {
    // Positions are delay steps, 44.1 to the millisecond: "12.5" is 551.25 steps, cut to 551 and
    // shown as 12.494 ms. "680" gives 29987, one step below the end, while "700" is held at 29988.
    // A number ending in a point, as "12.", is accepted here though the threshold, knee and ratio
    // fields refuse it.
    const Commit cases[] = {
        {Param::Delay, "1", 0, kMs, kAccepted, 44, "0.998 ms", false},
        {Param::Delay, "680", 0, kMs, kAccepted, 29987, "679.977 ms", false},
        {Param::Delay, "700", 0, kMs, kAccepted, 29988, "680.000 ms", false},
        {Param::Delay, "12.5ms", 0, kMs, kAccepted, 551, "12.494 ms", false},
        {Param::Delay, "12.5", 0, kMs, kAccepted, 551, "12.494 ms", false},
        {Param::Delay, "12.", 0, kMs, kAccepted, 529, "11.995 ms", false},
        {Param::Delay, "1m", 0, DelayUnit::Metres, kAccepted, 128, "0.997 m", false},
        {Param::Delay, "1FT", 0, DelayUnit::Feet, kAccepted, 39, "0.997 ft", false},
        {Param::Delay, "99999999999999999999999", 0, kMs, kAccepted, 29988, "680.000 ms", false},
        {Param::Delay, "1", 44, kMs, kUnchanged, 44, "0.998 ms", false},
    };
    for (const Commit& c : cases) {
        ExpectCommit(c);
    }
}

TEST(EntryParsersTest, FieldTextCommittedAgainKeepsThePosition) {
    // Delay would fail in this list: its shown text, such as "0.998 ms", has a blank before the
    // unit, and a typed blank is refused.
    for (Param param : {Param::GateThreshold, Param::CompThreshold, Param::GateAttack, Param::GateHold,
                        Param::GateRelease, Param::CompAttack, Param::CompRelease, Param::CompRatio, Param::CompKnee}) {
        SliderRange range = RangeOf(param);
        for (int p = range.minimum; p <= range.maximum; ++p) {
            if (param == Param::CompRatio && p == kRatioLimit) {
                continue;  // "Limit" is no number; it is refused and shown again
            }
            // The current position is set to a neighbour, since starting at p itself would give
            // Unchanged. At the minimum the neighbour is the one above, to stay within the range.
            EntryResult result =
                CommitEntry(param, EntryTextFromPosition(param, p), range.minimum == p ? p + 1 : p - 1);
            ASSERT_EQ(result.outcome, kAccepted) << static_cast<int>(param) << " position " << p;
            ASSERT_EQ(result.position, p) << static_cast<int>(param);
        }
    }
}

TEST(EntryParsersTest, RefusedTextsChangeNothing) {
    struct Case {
        Param param;
        DelayUnit unit;
        int current;
        const char* shown;
        std::vector<std::string> typed;
    };
    // Each row lists texts that its field refuses. A suffix must belong to the current delay unit,
    // so "12m" fails in feet, and a decimal comma or an inner blank fails throughout. Gain refuses
    // even its own shown text.
    const Case cases[] = {
        {Param::CompThreshold,
         kMs,
         -20,
         "-10.0dB",
         {"", "-", ".", "+", "dB", "1.2.3", "--5", "+-5", "12.", "-.5", "+.5", "12,5", "12.,5", "abc", "12 dB", "1e3"}},
        {Param::GateAttack, kMs, 9, "10ms", {"", "ms", ".5", "-5", "12,5", "12 ms", "abc", "+5"}},
        {Param::CompRatio,
         kMs,
         7,
         "1:3.0",
         {"", ":", ".", "2:3", "1:", "1:2:3", "1:5.", "1.5.", "1,5", "11:5", "1.5:2", "-2", "Limit", "1:.", "1: 3"}},
        {Param::CompKnee, kMs, 6, "6dB", {"", "-", ".", "3,5", "1.2.3", "3.", "--3", "abc", "-.5"}},
        {Param::Delay, kMs, 44, "0.998 ms", {"", ".", "12.5 ms", "1.2.3", "12,5", "-1", "+1", "12ft", "ms", "1e3"}},
        {Param::Delay, DelayUnit::Metres, 128, "0.997 m", {"12ms", "12 m", "1ft"}},
        {Param::Delay, DelayUnit::Feet, 39, "0.997 ft", {"12m", "12ms", "12 ft"}},
        {Param::Gain, kMs, 0, "+0.0dB", {"0", "+0.0dB"}},
    };
    for (const Case& c : cases) {
        for (const std::string& typed : c.typed) {
            SCOPED_TRACE("typed \"" + typed + "\"");
            EntryResult result = CommitEntry(c.param, typed, c.current, c.unit);
            EXPECT_EQ(result.outcome, EntryOutcome::Refused);
            EXPECT_EQ(result.position, c.current);
            // The text is made again from the current position, so whatever was typed disappears
            // from the field.
            EXPECT_EQ(result.text, c.shown);
            EXPECT_TRUE(result.caretToEnd);
        }
    }
}

struct BandCommit {
    const char* typed;
    int position;
    const char* text;
};

TEST(EntryParsersTest, BandFrequency) {
    // The shown text comes from the position, not from the typing: "1.5k" lands on step 18 and
    // reads back as 1.52KHz. "19" and "25000" are held at the ends of the scale. "0.0" is accepted
    // and limited to the lowest step, while a bare "0" is refused below.
    const BandCommit accepted[] = {
        {"1.5k", 18, "1.52KHz"},    {"1.5kHz", 18, "1.52KHz"},  {"1.5KHZ", 18, "1.52KHz"},
        {"1000", 0, "1.00KHz"},     {"977", -1, "977.2Hz"},     {"19", -170, "19.7Hz"},
        {"25000", 130, "20.16KHz"}, {"19.7k", 129, "19.70KHz"}, {"0.0", -170, "19.7Hz"},
    };
    for (const BandCommit& c : accepted) {
        SCOPED_TRACE(c.typed);
        // The current position 5 is not among the expected ones, so each accepted row has to move
        // the slider.
        EntryResult result = CommitBandFrequency(c.typed, 5);
        EXPECT_EQ(result.outcome, kAccepted);
        EXPECT_EQ(result.position, c.position);
        EXPECT_EQ(result.text, c.text);
        EXPECT_FALSE(result.caretToEnd);
    }
    for (const char* typed : {"abc", "0", "", ".", "1.2.3", "1,5", "1.5 kHz", "Hz", "k", "-5"}) {
        SCOPED_TRACE(typed);
        EntryResult result = CommitBandFrequency(typed, -1);
        EXPECT_EQ(result.outcome, EntryOutcome::Refused);
        EXPECT_EQ(result.position, -1);
        EXPECT_EQ(result.text, "977.2Hz");
        EXPECT_TRUE(result.caretToEnd);
    }
}

TEST(EntryParsersTest, BandQ) {
    // Typed numbers are Q values, not positions: "3" gives position 35. Values outside 0.40 to 128
    // go to the nearer end, and "0.0" passes where "0" is refused, as for the frequency.
    const BandCommit accepted[] = {
        {"0.0", 0, "0.40"}, {"0.3", 0, "0.40"}, {"1.1", 18, "1.12"}, {"200", 100, "128.00"}, {"3", 35, "3.00"},
    };
    for (const BandCommit& c : accepted) {
        SCOPED_TRACE(c.typed);
        EntryResult result = CommitBandQ(c.typed, 50);
        EXPECT_EQ(result.outcome, kAccepted);
        EXPECT_EQ(result.position, c.position);
        EXPECT_EQ(result.text, c.text);
    }
    for (const char* typed : {"0", "abc", "", ".", "1.2.3", "1,5", "-1", "2k"}) {
        SCOPED_TRACE(typed);
        EntryResult result = CommitBandQ(typed, 20);
        EXPECT_EQ(result.outcome, EntryOutcome::Refused);
        EXPECT_EQ(result.position, 20);
        EXPECT_EQ(result.text, "1.26");
        EXPECT_TRUE(result.caretToEnd);
    }
}

TEST(EntryParsersTest, BandGain) {
    // Positions are tenths of a decibel, cut toward zero: "-3.47dB" gives -34. "-0.05" is cut to 0
    // and shown without a minus sign.
    const BandCommit accepted[] = {
        {"-3.47dB", -34, "-3.4dB"}, {"15", 120, "12dB"}, {"0", 0, "0dB"},    {"-12.05", -120, "-12dB"},
        {"2.99", 29, "2.9dB"},      {"-0.05", 0, "0dB"}, {"7db", 70, "7dB"}, {"-.5", -5, "-0.5dB"},
    };
    for (const BandCommit& c : accepted) {
        SCOPED_TRACE(c.typed);
        EntryResult result = CommitBandGain(c.typed, 33);
        EXPECT_EQ(result.outcome, kAccepted);
        EXPECT_EQ(result.position, c.position);
        EXPECT_EQ(result.text, c.text);
    }
    // The signs differ from the threshold field: "+3" is refused here and accepted there, while
    // "-.5" is accepted here and refused there.
    for (const char* typed : {"1.2.3", "3-2", "-", ".", "", "5.", "--5", "1,5", "abc", "dB", "+3", "5 dB"}) {
        SCOPED_TRACE(typed);
        EntryResult result = CommitBandGain(typed, -35);
        EXPECT_EQ(result.outcome, EntryOutcome::Refused);
        EXPECT_EQ(result.position, -35);
        EXPECT_EQ(result.text, "-3.5dB");
        EXPECT_TRUE(result.caretToEnd);
    }
    // Every tenth of a decibel typed as the editor shows it gives its own position.
    for (int p = kBandGainMinPosition; p <= kBandGainMaxPosition; ++p) {
        // Because the entry is cut and not rounded, a tenth that came out slightly low in binary
        // would lose a whole step; walking all 241 positions guards against that.
        ASSERT_EQ(CommitBandGain(BandGainPositionText(p), 0).position, p) << p;
    }
}

}  // namespace
}  // namespace korvade
