/*
 * Checks undo and redo of parameter edits by driving the real operations, history and record
 * together, with a sink that keeps the frames sent. An edit goes through the operations into the
 * record, and the history turns it into a step; undoing puts the old value back in the record and
 * sends it if a sink is set. The clock is a plain number the tests move by hand, so joining edits
 * by time does not depend on how fast the test runs. Gestures group edits regardless of that
 * clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/RecordingSink.h"
#include "model/EditHistory.h"
#include "model/ParameterOperations.h"

namespace korvade {
namespace {

using test::RecordingSink;

// Frames to device id 3 with the factory values: gain 280 (18 01), band 3 of Out1 (78 00 76 00 19 00).
constexpr char kInAGain280[] = "10 02 00 03 04 34 00 18 01 10 03 2B";
// 300 is 0x012C, sent low byte first as 2C 01. The last byte changes by the same XOR as the low
// byte: 0x18 ^ 0x2C is 0x34, and 0x2B ^ 0x34 is 0x1F.
constexpr char kInAGain300[] = "10 02 00 03 04 34 00 2C 01 10 03 1F";
constexpr char kOut1Band3Factory[] = "10 02 00 03 0A 33 04 02 78 00 76 00 19 00 00 10 03 2A";

class EditHistoryTest : public ::testing::Test {
protected:
    // The history reads the time through this lambda on demand, so assigning nowMs is enough to
    // move its clock.
    EditHistoryTest() : ops(unit), history(unit, ops, [this] { return nowMs; }) {
        ops.SetSink(&sink);
        history.onAvailabilityChanged = [this] { ++availabilityCalls; };
        history.onRecordRestored = [this] { ++restoredCalls; };
    }
    // Edits the gain of `channel` at the given time.
    void GainAt(std::int64_t ms, int channel, std::uint16_t code) {
        nowMs = ms;
        ops.SetGain(channel, code);
    }
    // Frames of earlier edits are dropped first, so the result holds just what the undo itself
    // sent.
    std::vector<std::string> SentByUndo() {
        sink.sent.clear();
        EXPECT_TRUE(history.Undo());
        return sink.Frames();
    }

    // Members are built in this order: the operations need the unit, and the history needs both,
    // so it must stay below them.
    UnitState unit;
    RecordingSink sink{3};
    ParameterOperations ops;
    std::int64_t nowMs = 1000;
    EditHistory history;
    int availabilityCalls = 0;
    int restoredCalls = 0;
};

TEST_F(EditHistoryTest, UndoSendsTheOldValueAndRedoTheNewOne) {
    EXPECT_FALSE(history.CanUndo());
    ops.SetGain(0, 300);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());

    EXPECT_EQ(SentByUndo(), std::vector<std::string>{kInAGain280});
    EXPECT_FALSE(sink.sent[0].append) << "sent as the gain edit sends it";
    EXPECT_EQ(unit.record.Gain(0), 280);
    EXPECT_EQ(restoredCalls, 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_FALSE(history.Undo()) << "nothing left";

    sink.sent.clear();
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(sink.Frames(), std::vector<std::string>{kInAGain300});
    EXPECT_EQ(unit.record.Gain(0), 300);
    EXPECT_EQ(restoredCalls, 2);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.Redo());
}

TEST_F(EditHistoryTest, OffLineEditsAreUndoneInTheRecordOnly) {
    ops.SetSink(nullptr);
    ops.SetEqBypass(6, true);
    ops.SetSink(&sink);  // connected again before the undo
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{"10 02 00 03 03 3C 06 00 10 03 3B"});
    EXPECT_FALSE(unit.record.EqBypass(6));

    ops.SetSink(nullptr);
    const std::uint16_t delay = unit.record.Delay(5);
    ops.SetDelay(5, static_cast<std::uint16_t>(delay + 77));
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(unit.record.Delay(5), delay);
    // The one frame is left from the first undo; this undo ran without a sink and added none.
    EXPECT_EQ(sink.sent.size(), 1u) << "nothing sent off line";
}

TEST_F(EditHistoryTest, UndoGoesBackOnlyOverWhatTheStepChanged) {
    ops.SetMute(5, true);
    // Changed by other means after the edit: a preset stored under a new name, the delay unit.
    unit.record.PresetName()[0] = 'Z';
    ops.SetDelayUnit(2);
    EXPECT_EQ(history.UndoSteps(), 1u) << "the delay unit is a unit setting, no step";
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{"10 02 00 03 03 35 05 00 10 03 31"});
    EXPECT_FALSE(unit.record.Mute(5));
    // Putting back a whole earlier copy of the record would lose this letter and the delay unit.
    EXPECT_EQ(unit.record.PresetName()[0], 'Z');
    EXPECT_EQ(unit.record.DelayUnit(), 2);
}

TEST_F(EditHistoryTest, AGestureOfManyEditsIsOneStep) {
    history.BeginGesture();
    for (std::uint16_t freq = 100; freq < 140; freq += 5) {
        // Five seconds between edits is far beyond the joining interval, so it is the gesture
        // alone that keeps them together.
        nowMs += 5000;  // however slow the drag
        ops.EditBand(4, 2, PeqBand{130, freq, 25, 0}, false);
        history.BeginGesture();  // the press again, handed on to a parent
    }
    ops.SetBandBypassBit(4, 2, true);
    ops.EditBand(4, 2, PeqBand{140, 60, 25, 0}, true);
    // One end closes the gesture although it was begun nine times: begins do not nest.
    history.EndGesture();
    EXPECT_EQ(history.UndoSteps(), 1u);

    // A single frame goes out, yet both the band's values and its bypass bit are back, as the
    // record checks below show.
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{kOut1Band3Factory});
    EXPECT_EQ(unit.record.Band(4, 2), (PeqBand{120, 118, 25, 0}));
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, AGestureThatEndsWhereItBeganLeavesNoStep) {
    ops.SetGain(2, 100);
    history.BeginGesture();
    ops.SetGain(0, 10);
    ops.SetGain(0, 280);
    history.EndGesture();
    // The remaining step is the edit of channel 2 made before the gesture; the next line undoes
    // that one.
    EXPECT_EQ(history.UndoSteps(), 1u);
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{"10 02 00 03 04 34 02 18 01 10 03 29"});
}

TEST_F(EditHistoryTest, RepeatedEditsOfOneParameterJoinWithinTheInterval) {
    struct Edit {
        std::int64_t ms;
        int channel;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        std::size_t steps;
    };
    // The interval is measured from the last edit, not the first: gaps of 700 ms join even over
    // 2100 ms, while the 900 ms gap in the pause case starts a new step. An edit of another
    // parameter in between also ends the joining.
    const Case cases[] = {
        {"a held key", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, 1},
        {"each within the interval of the last", {{0, 0}, {700, 0}, {1400, 0}, {2100, 0}}, 1},
        {"a pause", {{0, 0}, {100, 0}, {1000, 0}, {1100, 0}}, 2},
        {"another parameter", {{0, 0}, {100, 1}, {200, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history.Clear();
        std::uint16_t code = 290;
        // The code rises with each edit, so that no edit repeats the value already set and goes
        // uncounted.
        for (const Edit& e : c.edits) GainAt(10000 + e.ms, e.channel, code++);
        EXPECT_EQ(history.UndoSteps(), c.steps);
        // Undoing everything also brings the gains back to 280, where the next case must start.
        while (history.Undo()) {
        }
        EXPECT_EQ(unit.record.Gain(0), 280);
        EXPECT_EQ(unit.record.Gain(1), 280);
        history.Clear();
    }
}

TEST_F(EditHistoryTest, JoinedEditsBackAtTheStartLeaveNoStep) {
    GainAt(0, 3, 300);
    GainAt(5000, 0, 281);
    // Joined with the edit before it, this one goes from 280 to 280, so the step is dropped and
    // channel 3's becomes the top again.
    GainAt(5100, 0, 280);
    EXPECT_EQ(history.UndoSteps(), 1u);
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{"10 02 00 03 04 34 03 18 01 10 03 28"});
}

TEST_F(EditHistoryTest, ANewEditClearsRedoAndNeverJoinsAcrossAnUndo) {
    GainAt(0, 0, 300);
    GainAt(100, 1, 300);
    history.Undo();
    EXPECT_TRUE(history.CanRedo());
    GainAt(200, 0, 301);  // the same parameter as the step now on top, within the interval
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.UndoSteps(), 2u);
    // Had the new edit joined the step below, this undo would go back to 280 instead of 300.
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{kInAGain300});
}

TEST_F(EditHistoryTest, AnEditInALinkGroupIsUndoneForTheGroupWithOneCommand) {
    unit.record.SetLinkMask(0, 0b0011);  // InA leads InB
    unit.record.SetLinkMask(1, 0);
    // The edit is made on the follower, but the leader's gain changes too, and the undo is sent
    // for the leader.
    ops.SetGain(1, 300);
    ASSERT_EQ(unit.record.Gain(0), 300);
    EXPECT_EQ(SentByUndo(), std::vector<std::string>{kInAGain280}) << "the unit sets the whole group";
    EXPECT_EQ(unit.record.Gain(0), 280);
    EXPECT_EQ(unit.record.Gain(1), 280);
}

TEST_F(EditHistoryTest, UnitSettingsAndUnchangedValuesMakeNoStep) {
    ops.SetMemoryMode(1);
    ops.SetDelayUnit(1);
    ops.SetPolarity(0, 0);  // no change at all
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(availabilityCalls, 0);
}

TEST_F(EditHistoryTest, ClearForgetsBothWays) {
    GainAt(0, 0, 300);
    GainAt(5000, 1, 300);
    // One step is left on each side here, so Clear has both an undo and a redo to forget.
    history.Undo();
    int before = availabilityCalls;
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_GT(availabilityCalls, before);
    sink.sent.clear();
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(unit.record.Gain(0), 300);
}

TEST_F(EditHistoryTest, KeepsTheLatestTwoHundredSteps) {
    // Edits 0 to 204 come a second apart, too far to join, and make 205 steps. The five oldest are
    // dropped, so the oldest kept is the change from 4 to 5.
    for (int i = 0; i < 205; ++i) GainAt(i * 1000, 0, static_cast<std::uint16_t>(i));
    EXPECT_EQ(history.UndoSteps(), 200u);
    while (history.Undo()) {
    }
    EXPECT_EQ(unit.record.Gain(0), 4) << "the value before the oldest step kept";
}

}  // namespace
}  // namespace korvade
