#include <gtest/gtest.h>

#include <vector>

#include "model/ParameterOperations.h"
#include "protocol/Commands.h"

namespace korvade {
namespace {

struct Sent {
    Bytes frame;
    bool append;
};

class RecordingSink : public CommandSink {
public:
    void SendCommand(const Message& command, bool append) override { sent.push_back({command.BuildFrame(), append}); }
    std::uint8_t CurrentDeviceId() const override { return 3; }
    std::vector<Sent> sent;
};

class ParameterOperationsTest : public ::testing::Test {
protected:
    ParameterOperationsTest() : ops(unit) { ops.SetSink(&sink); }
    UnitState unit;
    RecordingSink sink;
    ParameterOperations ops;
};

TEST_F(ParameterOperationsTest, GroupGetsTheValueButOnlyTheEditedChannelIsSent) {
    unit.record.SetLinkMask(0, 0b0011);
    unit.record.SetLinkMask(1, 0);
    for (int edited : {1, 0}) {
        sink.sent.clear();
        ops.SetGain(edited, static_cast<std::uint16_t>(300 + edited));
        EXPECT_EQ(unit.record.Gain(0), 300 + edited);
        EXPECT_EQ(unit.record.Gain(1), 300 + edited);
        EXPECT_EQ(unit.record.Gain(2), 280);
        ASSERT_EQ(sink.sent.size(), 1u);
        EXPECT_EQ(sink.sent[0].frame, GainCommand(3, static_cast<std::uint8_t>(edited), static_cast<std::uint16_t>(300 + edited)).BuildFrame());
        EXPECT_FALSE(sink.sent[0].append);
    }

    unit.record.SetLinkMask(5, 0b0110);  // Out2 leads Out3
    unit.record.SetLinkMask(6, 0);
    sink.sent.clear();
    ops.SetMute(5, true);
    EXPECT_EQ(unit.record.Word(rec::OutputMuteMask), 0b0110);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].frame, MuteCommand(3, 5, true).BuildFrame());
}

TEST_F(ParameterOperationsTest, SendModesOfTheOperations) {
    std::array<std::uint8_t, 8> name{'K', 'i', 'c', 'k'};
    ops.SetLinkMask(4, 3);
    ops.SetChannelName(2, name);
    ops.SetMemoryMode(1);
    ops.SetDelay(7, 100);
    ops.SetMatrix(6, 0b1001);
    ops.SetSource(3, 1);
    ops.SetPolarity(0, 2);
    const std::vector<std::pair<Bytes, bool>> want = {
        {PlainCommand(3, cmd::LinkMask, 4, 3).BuildFrame(), true},
        {ChannelNameCommand(3, 2, name).BuildFrame(), true},
        {PlainCommand(3, cmd::MemoryMode, 1).BuildFrame(), true},
        {DelayCommand(3, 7, 100).BuildFrame(), false},
        {MatrixCommand(3, 6, 0b1001).BuildFrame(), false},
        {PlainCommand(3, cmd::Source, 3, 1).BuildFrame(), false},
        {PolarityCommand(3, 0, 1).BuildFrame(), false},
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
    ops.SetBandBypassBit(6, 2, true);
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0b100);
    EXPECT_EQ(unit.record.PeqBypassMask(6), 0b100);
    EXPECT_EQ(unit.record.PeqBypassMask(5), 0);
    EXPECT_TRUE(sink.sent.empty()) << "the bit travels with the band";

    const PeqBand defaults{120, 118, 25, 0};
    unit.record.SetBand(4, 2, PeqBand{200, 10, 3, 2});
    ops.ResetBand(4, 2, defaults);
    EXPECT_EQ(unit.record.Band(4, 2), defaults);
    EXPECT_EQ(unit.record.Band(6, 2), defaults);
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);
    EXPECT_EQ(unit.record.PeqBypassMask(6), 0);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].frame, PeqCommand(3, 4, 2, 120, 118, 25, 0, false).BuildFrame());
    EXPECT_TRUE(sink.sent[0].append);

    sink.sent.clear();
    ops.SetEqBypass(6, true);
    EXPECT_TRUE(unit.record.EqBypass(4));
    EXPECT_TRUE(unit.record.EqBypass(6));
    EXPECT_FALSE(unit.record.EqBypass(5));
    ops.SetEqBypass(6, false);
    EXPECT_FALSE(unit.record.EqBypass(4));
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[0].frame, PlainCommand(3, cmd::EqBypass, 6, 1).BuildFrame());
    EXPECT_EQ(sink.sent[1].frame, PlainCommand(3, cmd::EqBypass, 6, 0).BuildFrame());
    EXPECT_FALSE(sink.sent[1].append);
}

// A band edit as the EQ panel and the command line make it: the Q rule of the type, the band and
// its bypass bit across the group, one PEQ command (33) for the edited output.
TEST_F(ParameterOperationsTest, EditBandAppliesTheQRuleAndTheBypassBitToTheGroup) {
    unit.record.SetLinkMask(4, 0b0011);  // Out1 leads Out2
    unit.record.SetLinkMask(5, 0);
    unit.record.SetBand(4, 2, PeqBand{120, 170, 60, 0});
    unit.record.SetBand(5, 2, PeqBand{120, 170, 60, 0});

    PeqBand set = ops.EditBand(5, 2, PeqBand{110, 150, 60, 1}, true);  // Peak -> Low Shelf
    EXPECT_EQ(set, (PeqBand{110, 150, 10, 1}));
    for (int output : {4, 5}) {
        EXPECT_EQ(unit.record.Band(output, 2), (PeqBand{110, 150, 10, 1})) << output;
        EXPECT_EQ(unit.record.PeqBypassMask(output), 0b100) << output;
    }
    ASSERT_EQ(sink.sent.size(), 1u);
    // 10 02 | src 00, id 03 | len 0A | 33 | ch 05, band 02, gain 6E 00, freq 96 00, q 0A, type 01, bypass 01 | 10 03 | xor
    Bytes expected{0x10, 0x02, 0x00, 0x03, 0x0A, 0x33, 0x05, 0x02, 0x6E, 0x00, 0x96, 0x00, 0x0A, 0x01, 0x01, 0x10, 0x03};
    std::uint8_t x = 0;
    for (std::uint8_t b : expected) x ^= b;
    expected.push_back(x);
    EXPECT_EQ(sink.sent[0].frame, expected);
    EXPECT_FALSE(sink.sent[0].append);

    // The same type again keeps a Q up to the shelf limit; a Q given is taken as it is, limited.
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 30, 1}, false).q, 30);
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 1}, false).q, 35);
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 0}, false, ParameterOperations::BandQ::AsGiven).q, 90);
    EXPECT_EQ(ops.EditBand(5, 2, PeqBand{110, 150, 90, 3}, false, ParameterOperations::BandQ::AsGiven).q, 35);
}

TEST_F(ParameterOperationsTest, FieldFormsReplaceOneFieldAndStoreThresholdsFromThePosition) {
    ops.SetCompField(5, CompField::Threshold, -10);
    ops.SetCompField(5, CompField::Ratio, 15);
    ops.SetGateField(2, GateField::Hold, 500);
    ops.SetGateField(2, GateField::Threshold, -180);
    EXPECT_EQ(unit.record.Comp(5), (CompSettings{15, 0, 49, 499, 170}));
    EXPECT_EQ(unit.record.Gate(2), (GateSettings{49, 499, 500, 0}));
    ASSERT_EQ(sink.sent.size(), 4u);
    EXPECT_EQ(sink.sent[3].frame, GateCommand(3, 2, 49, 499, 500, 0).BuildFrame());
}

TEST_F(ParameterOperationsTest, ControlsUpdatingWritesTheRecordButSendsNothing) {
    int curves = 0;
    ops.onCurvesChanged = [&](int) { ++curves; };
    ops.ControlsUpdating = true;
    ops.SetDelay(4, 441);
    ops.SetBand(4, 0, PeqBand{130, 100, 10, 1}, true);
    ops.SetCompField(4, CompField::Knee, 6);  // does nothing at all
    EXPECT_EQ(unit.record.Delay(4), 441);
    EXPECT_EQ(unit.record.Band(4, 0), (PeqBand{130, 100, 10, 1}));
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0);  // the bypass bit is not stored here
    EXPECT_EQ(unit.record.Comp(4).knee, 0);
    EXPECT_EQ(curves, 1);
    EXPECT_TRUE(sink.sent.empty());

    ops.ControlsUpdating = false;
    ops.SetSink(nullptr);  // off line: the record changes, nothing goes anywhere
    ops.SetGain(7, 100);
    EXPECT_EQ(unit.record.Gain(7), 100);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ParameterOperationsTest, ApplyPresetImageSendsEveryParameterInOrder) {
    PresetRecord source = DefaultRecord();
    source.SetGain(1, 111);
    source.SetMute(6, true);
    source.SetPeqBypassMask(7, 0b1000000);
    unit.record.SetWord(rec::TestSignal, 2);
    unit.record.bytes[0] = 0x77;
    ops.ControlsUpdating = true;  // the image is sent regardless
    ops.ApplyPresetImage(source.Image());

    ASSERT_EQ(sink.sent.size(), 125u);
    for (const Sent& s : sink.sent) EXPECT_TRUE(s.append);
    auto code = [&](std::size_t i) { return sink.sent[i].frame[5]; };
    EXPECT_EQ(code(0), cmd::PresetName);
    const std::uint8_t inputOrder[] = {cmd::ChannelName, cmd::Source, cmd::Gate, cmd::Gain, cmd::Polarity, cmd::LinkMask};
    const std::uint8_t outputOrder[] = {cmd::ChannelName, cmd::Matrix, cmd::HighPass, cmd::LowPass, cmd::Comp,
                                        cmd::Gain,        cmd::Polarity, cmd::Delay,  cmd::LinkMask};
    std::size_t i = 1;
    for (int c = 0; c < 4; ++c)
        for (std::uint8_t want : inputOrder) EXPECT_EQ(code(i++), want) << "input " << c;
    for (int c = 0; c < 4; ++c)
        for (std::uint8_t want : outputOrder) EXPECT_EQ(code(i++), want) << "output " << c;
    for (int c = 0; c < 8; ++c) EXPECT_EQ(sink.sent[i++].frame, MuteCommand(3, static_cast<std::uint8_t>(c), c == 6).BuildFrame());
    for (int c = 4; c < 8; ++c)
        for (int b = 0; b < 7; ++b) {
            PeqBand band = source.Band(c, b);
            EXPECT_EQ(sink.sent[i++].frame, PeqCommand(3, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(b), band.gain,
                                                       band.freq, band.q, band.type, c == 7 && b == 6)
                                                .BuildFrame());
            EXPECT_EQ(sink.sent[i++].frame, PlainCommand(3, cmd::Poll).BuildFrame());
        }
    EXPECT_EQ(sink.sent[4].frame, GainCommand(3, 0, 280).BuildFrame());
    EXPECT_EQ(sink.sent[10].frame, GainCommand(3, 1, 111).BuildFrame());
    EXPECT_EQ(unit.record.Gain(1), 111);
    EXPECT_EQ(unit.record.bytes[0], 0x77);
    EXPECT_EQ(unit.record.TestSignal(), 2);
}

}  // namespace
}  // namespace korvade
