/*
 * Drives parameter edits against a unit state and records the frames they send. An edit is written
 * to the record of each channel in the link group, while one command goes out, for the channel
 * that was edited. Each recorded frame comes with an append flag, which is checked along with the
 * bytes. Without a sink the record still changes, and applying a whole preset image turns into a
 * fixed sequence of commands whose order is checked from first to last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ParameterOperations.h"
#include "common/RecordingSink.h"

namespace korvade {
namespace {

using test::RecordingSink;

// The members are built in declaration order, so the state and the sink exist before the
// operations that refer to them, and outlive them on destruction. Keep ops last.
class ParameterOperationsTest : public ::testing::Test {
protected:
    ParameterOperationsTest() : ops(unit) { ops.SetSink(&sink); }
    UnitState unit;
    RecordingSink sink{3};  // commands go to device id 3
    ParameterOperations ops;
};

// In a frame the byte after the device id counts the command and its data, words go low byte
// first, and the last byte is the XOR of all bytes before it. Gain 301 is 0x012D and travels as 2D
// 01; with command 34 and channel 01 that makes length 04.
TEST_F(ParameterOperationsTest, GroupGetsTheValueButOnlyTheEditedChannelIsSent) {
    unit.record.SetLinkMask(0, 0b0011);
    unit.record.SetLinkMask(1, 0);
    struct Case {
        int edited;
        const char* frame;
    };
    // The follower is edited first, then the leader; both must reach the same group. The value
    // differs per pass (301, then 300), so the second pass cannot succeed on what the first one
    // left behind.
    for (const Case& c : {Case{1, "10 02 00 03 04 34 01 2D 01 10 03 1F"}, Case{0, "10 02 00 03 04 34 00 2C 01 10 03 1F"}}) {
        const int edited = c.edited;
        sink.sent.clear();
        ops.SetGain(edited, static_cast<std::uint16_t>(300 + edited));
        EXPECT_EQ(unit.record.Gain(0), 300 + edited);
        EXPECT_EQ(unit.record.Gain(1), 300 + edited);
        EXPECT_EQ(unit.record.Gain(2), 280);
        ASSERT_EQ(sink.sent.size(), 1u);
        EXPECT_EQ(sink.sent[0].frame, c.frame);
        EXPECT_FALSE(sink.sent[0].append);
    }

    // Link and mute masks of outputs count from Out1 as bit 0, so channel 5 is bit 1 and 0b0110
    // covers channels 5 and 6.
    unit.record.SetLinkMask(5, 0b0110);  // Out2 leads Out3
    unit.record.SetLinkMask(6, 0);
    sink.sent.clear();
    ops.SetMute(5, true);
    EXPECT_EQ(unit.record.Word(rec::OutputMuteMask), 0b0110);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].frame, "10 02 00 03 03 35 05 01 10 03 30");
}

TEST_F(ParameterOperationsTest, SendModesOfTheOperations) {
    // The four remaining bytes are zero and are sent as well: command, channel and eight name
    // bytes make length 0A.
    std::array<std::uint8_t, 8> name{'K', 'i', 'c', 'k'};
    ops.SetLinkMask(4, 3);
    ops.SetChannelName(2, name);
    ops.SetMemoryMode(1);
    ops.SetDelay(7, 100);
    ops.SetMatrix(6, 0b1001);
    ops.SetSource(3, 1);
    ops.SetPolarity(0, 2);
    // Listed in the order of the calls above, since frames are compared by position. The flag is
    // true for link mask, name and memory mode, and false for the four value edits.
    const std::vector<std::pair<std::string, bool>> want = {
        {"10 02 00 03 03 3B 04 03 10 03 3D", true},
        {"10 02 00 03 0A 3D 02 4B 69 63 6B 00 00 00 00 10 03 1D", true},
        {"10 02 00 03 02 6A 01 10 03 6B", true},
        {"10 02 00 03 04 38 07 64 00 10 03 5D", false},
        {"10 02 00 03 03 3A 06 09 10 03 34", false},
        {"10 02 00 03 03 3F 03 01 10 03 3C", false},
        {"10 02 00 03 03 36 00 01 10 03 36", false},  // polarity 2 goes out as 1
    };
    ASSERT_EQ(sink.sent.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(sink.sent[i].frame, want[i].first) << i;
        EXPECT_EQ(sink.sent[i].append, want[i].second) << i;
    }
    EXPECT_EQ(unit.record.Polarity(0), 2);  // stored unchanged, sent as 1
}

TEST_F(ParameterOperationsTest, BandBypassResetAndEqBypassCoverTheLinkGroup) {
    unit.record.SetLinkMask(4, 0b0101);  // Out1 leads Out3
    unit.record.SetLinkMask(6, 0);
    // The edit names the follower Out3, yet the bit must reach its leader Out1 and leave Out2
    // alone.
    ops.SetBandBypassBit(6, 2, true);
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0b100);
    EXPECT_EQ(unit.record.PeqBypassMask(6), 0b100);
    EXPECT_EQ(unit.record.PeqBypassMask(5), 0);
    EXPECT_TRUE(sink.sent.empty()) << "the bit travels with the band";

    const PeqBand defaults{120, 118, 25, 0};
    // Gives the band values unlike the defaults, so that the reset has something to undo. The
    // reset also has to clear the bypass bits set above.
    unit.record.SetBand(4, 2, PeqBand{200, 10, 3, 2});
    ops.ResetBand(4, 2, defaults);
    EXPECT_EQ(unit.record.Band(4, 2), defaults);
    EXPECT_EQ(unit.record.Band(6, 2), defaults);
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);
    EXPECT_EQ(unit.record.PeqBypassMask(6), 0);
    ASSERT_EQ(sink.sent.size(), 1u);
    // Gain 120 is 78 00, frequency index 118 is 76 00, Q 25 is 19; the last two data bytes are
    // type 0 and the cleared bypass.
    EXPECT_EQ(sink.sent[0].frame, "10 02 00 03 0A 33 04 02 78 00 76 00 19 00 00 10 03 2A");
    EXPECT_TRUE(sink.sent[0].append);

    sink.sent.clear();
    // Again edited through the follower: both records change, but the frame names channel 06.
    ops.SetEqBypass(6, true);
    EXPECT_TRUE(unit.record.EqBypass(4));
    EXPECT_TRUE(unit.record.EqBypass(6));
    EXPECT_FALSE(unit.record.EqBypass(5));
    ops.SetEqBypass(6, false);
    EXPECT_FALSE(unit.record.EqBypass(4));
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[0].frame, "10 02 00 03 03 3C 06 01 10 03 3A");
    EXPECT_EQ(sink.sent[1].frame, "10 02 00 03 03 3C 06 00 10 03 3B");
    EXPECT_FALSE(sink.sent[1].append);
}

// A band edit as the EQ panel and the command line make it: the Q rule of the type, the band and
// its bypass bit across the group, one PEQ command (33) for the edited output.
TEST_F(ParameterOperationsTest, EditBandAppliesTheQRuleAndTheBypassBitToTheGroup) {
    unit.record.SetLinkMask(4, 0b0011);  // Out1 leads Out2
    unit.record.SetLinkMask(5, 0);
    unit.record.SetBand(4, 2, PeqBand{120, 170, 60, 0});
    unit.record.SetBand(5, 2, PeqBand{120, 170, 60, 0});

    // Changing from a peak to a shelf type discards the old Q of 60 and sets index 10, the shelf
    // default. The return value is the band as stored, so a caller can show the corrected Q.
    PeqBand set = ops.EditBand(5, 2, PeqBand{110, 150, 60, 1}, true);  // Peak -> Low Shelf
    EXPECT_EQ(set, (PeqBand{110, 150, 10, 1}));
    for (int output : {4, 5}) {
        EXPECT_EQ(unit.record.Band(output, 2), (PeqBand{110, 150, 10, 1})) << output;
        EXPECT_EQ(unit.record.PeqBypassMask(output), 0b100) << output;
    }
    ASSERT_EQ(sink.sent.size(), 1u);
    // 10 02 | src 00, id 03 | len 0A | 33 | ch 05, band 02, gain 6E 00, freq 96 00, q 0A, type 01, bypass 01 | 10 03 | xor
    EXPECT_EQ(sink.sent[0].frame, "10 02 00 03 0A 33 05 02 6E 00 96 00 0A 01 01 10 03 CE");
    EXPECT_FALSE(sink.sent[0].append);

    // The same type again keeps a Q up to the shelf limit; a Q given is taken as it is, limited.
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 30, 1}, false).q, 30);
    // Passing false also releases the bypass in the leader's record, not just in that of the
    // edited output.
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 1}, false).q, 35);
    // These two calls depend on their order: the first makes the band a peak again, so the second
    // is a change to a pass type. With AsGiven that change does not bring in the default of 10;
    // the Q is merely limited from 90 to 35.
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 0}, false, ParameterOperations::BandQ::AsGiven).q, 90);
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 3}, false, ParameterOperations::BandQ::AsGiven).q, 35);
}

TEST_F(ParameterOperationsTest, FieldFormsReplaceOneFieldAndStoreThresholdsFromThePosition) {
    // Thresholds are given as positions and stored with 180 added: -10 becomes 170 and -180
    // becomes 0. Ratio and hold are stored as given.
    ops.SetCompField(5, CompField::Threshold, -10);
    ops.SetCompField(5, CompField::Ratio, 15);
    ops.SetGateField(2, GateField::Hold, 500);
    ops.SetGateField(2, GateField::Threshold, -180);
    EXPECT_EQ(unit.record.Comp(5), (CompSettings{15, 0, 49, 499, 170}));
    EXPECT_EQ(unit.record.Gate(2), (GateSettings{49, 499, 500, 0}));
    ASSERT_EQ(sink.sent.size(), 4u);
    // One edited field still sends the complete gate block: 49, 499, the new hold 500 (F4 01) and
    // threshold 0.
    EXPECT_EQ(sink.sent[3].frame, "10 02 00 03 0A 3E 02 31 00 F3 01 F4 01 00 00 10 03 02");
}

TEST_F(ParameterOperationsTest, OffLineAnEditWritesTheRecordAndSendsNothing) {
    int curves = 0;
    ops.onCurvesChanged = [&](int) { ++curves; };
    ops.SetSink(nullptr);  // off line: the record changes, nothing goes anywhere
    ops.SetDelay(4, 441);
    // Unlike EditBand, SetBand leaves the bypass argument out of the record, so a caller that
    // needs it stored must set the bit separately.
    ops.SetBand(4, 0, PeqBand{130, 100, 10, 1}, true);
    ops.SetCompField(4, CompField::Knee, 6);
    ops.SetGain(7, 100);
    EXPECT_EQ(unit.record.Delay(4), 441);
    EXPECT_EQ(unit.record.Band(4, 0), (PeqBand{130, 100, 10, 1}));
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);  // the bypass bit is not stored here
    EXPECT_EQ(unit.record.Comp(4).knee, 6);
    EXPECT_EQ(unit.record.Gain(7), 100);
    // Four edits, but a single curve notification.
    EXPECT_EQ(curves, 1);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ParameterOperationsTest, ApplyPresetImageSendsEveryParameterInOrder) {
    PresetRecord source = DefaultRecord();
    // Three departures from the factory preset, one each for a gain, a mute and a band bypass,
    // make visible that the frames come from the source image.
    source.SetGain(1, 111);
    source.SetMute(6, true);
    source.SetPeqBypassMask(7, 0b1000000);
    // Test signal and byte 0 belong to the unit rather than to the preset; the values set here
    // must still be there at the end.
    unit.record.SetWord(rec::TestSignal, 2);
    unit.record.bytes[0] = 0x77;
    ops.ApplyPresetImage(source.Image());

    // 1 preset name + 4 x 6 input commands + 4 x 9 output commands + 8 mutes + 28 bands with a
    // poll each = 125.
    ASSERT_EQ(sink.sent.size(), 125u);
    for (const RecordingSink::Sent& s : sink.sent) EXPECT_TRUE(s.append);
    auto code = [&](std::size_t i) { return test::CommandOf(sink.sent[i].frame); };
    EXPECT_EQ(code(0), "26");  // the preset name
    // Per input: name, source, gate, gain, polarity, link; per output: name, matrix, high pass, low
    // pass, compressor, gain, polarity, delay, link.
    const char* inputOrder[] = {"3D", "3F", "3E", "34", "36", "3B"};
    const char* outputOrder[] = {"3D", "3A", "32", "31", "30", "34", "36", "38", "3B"};
    // Runs on through all the loops below, so a missing or extra command shifts the checks that
    // follow it.
    std::size_t i = 1;
    for (int c = 0; c < 4; ++c)
        for (const char* want : inputOrder) EXPECT_EQ(code(i++), want) << "input " << c;
    for (int c = 0; c < 4; ++c)
        for (const char* want : outputOrder) EXPECT_EQ(code(i++), want) << "output " << c;
    // The mutes of all eight channels (Out3 muted), then every band of every output, each followed
    // by a poll; only the last band of Out4 carries its bypass bit.
    const char* mutes[] = {
        "10 02 00 03 03 35 00 00 10 03 34",
        "10 02 00 03 03 35 01 00 10 03 35",
        "10 02 00 03 03 35 02 00 10 03 36",
        "10 02 00 03 03 35 03 00 10 03 37",
        "10 02 00 03 03 35 04 00 10 03 30",
        "10 02 00 03 03 35 05 00 10 03 31",
        "10 02 00 03 03 35 06 01 10 03 33",
        "10 02 00 03 03 35 07 00 10 03 33",
    };
    for (const char* want : mutes) EXPECT_EQ(sink.sent[i++].frame, want);
    // Seven bands for each of channels 04 to 07, with the factory frequencies: index 31 is 1F 00
    // and index 270 is 0E 01.
    const char* bands[] = {
        "10 02 00 03 0A 33 04 00 78 00 1F 00 19 00 00 10 03 41",
        "10 02 00 03 0A 33 04 01 78 00 47 00 19 00 00 10 03 18",
        "10 02 00 03 0A 33 04 02 78 00 76 00 19 00 00 10 03 2A",
        "10 02 00 03 0A 33 04 03 78 00 A1 00 19 00 00 10 03 FC",
        "10 02 00 03 0A 33 04 04 78 00 C8 00 19 00 00 10 03 92",
        "10 02 00 03 0A 33 04 05 78 00 F0 00 19 00 00 10 03 AB",
        "10 02 00 03 0A 33 04 06 78 00 0E 01 19 00 00 10 03 57",
        "10 02 00 03 0A 33 05 00 78 00 1F 00 19 00 00 10 03 40",
        "10 02 00 03 0A 33 05 01 78 00 47 00 19 00 00 10 03 19",
        "10 02 00 03 0A 33 05 02 78 00 76 00 19 00 00 10 03 2B",
        "10 02 00 03 0A 33 05 03 78 00 A1 00 19 00 00 10 03 FD",
        "10 02 00 03 0A 33 05 04 78 00 C8 00 19 00 00 10 03 93",
        "10 02 00 03 0A 33 05 05 78 00 F0 00 19 00 00 10 03 AA",
        "10 02 00 03 0A 33 05 06 78 00 0E 01 19 00 00 10 03 56",
        "10 02 00 03 0A 33 06 00 78 00 1F 00 19 00 00 10 03 43",
        "10 02 00 03 0A 33 06 01 78 00 47 00 19 00 00 10 03 1A",
        "10 02 00 03 0A 33 06 02 78 00 76 00 19 00 00 10 03 28",
        "10 02 00 03 0A 33 06 03 78 00 A1 00 19 00 00 10 03 FE",
        "10 02 00 03 0A 33 06 04 78 00 C8 00 19 00 00 10 03 90",
        "10 02 00 03 0A 33 06 05 78 00 F0 00 19 00 00 10 03 A9",
        "10 02 00 03 0A 33 06 06 78 00 0E 01 19 00 00 10 03 55",
        "10 02 00 03 0A 33 07 00 78 00 1F 00 19 00 00 10 03 42",
        "10 02 00 03 0A 33 07 01 78 00 47 00 19 00 00 10 03 1B",
        "10 02 00 03 0A 33 07 02 78 00 76 00 19 00 00 10 03 29",
        "10 02 00 03 0A 33 07 03 78 00 A1 00 19 00 00 10 03 FF",
        "10 02 00 03 0A 33 07 04 78 00 C8 00 19 00 00 10 03 91",
        "10 02 00 03 0A 33 07 05 78 00 F0 00 19 00 00 10 03 A8",
        "10 02 00 03 0A 33 07 06 78 00 0E 01 19 00 01 10 03 55",
    };
    for (const char* want : bands) {
        EXPECT_EQ(sink.sent[i++].frame, want);
        EXPECT_EQ(sink.sent[i++].frame, "10 02 00 03 01 12 10 03 11");
    }
    // Entries 4 and 10 are the gains of InA and InB: the preset name is entry 0 and each input
    // takes six. 280 is sent as 18 01, the changed 111 as 6F 00.
    EXPECT_EQ(sink.sent[4].frame, "10 02 00 03 04 34 00 18 01 10 03 2B");
    EXPECT_EQ(sink.sent[10].frame, "10 02 00 03 04 34 01 6F 00 10 03 5C");
    EXPECT_EQ(unit.record.Gain(1), 111);
    EXPECT_EQ(unit.record.bytes[0], 0x77);
    EXPECT_EQ(unit.record.TestSignal(), 2);
}

}  // namespace
}  // namespace korvade
