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
    void SendCommand(const LCmd& command, bool append) override { sent.push_back({command.BuildFrame(), append}); }
    std::uint8_t CurrentDeviceId() const override { return 3; }
    std::vector<Sent> sent;
};

class ParameterOperationsTest : public ::testing::Test {
protected:
    ParameterOperationsTest() : ops(unit) { ops.SetSink(&sink); }
    LUnitControl unit;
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
        EXPECT_EQ(sink.sent[0].frame, CM_MCS_GAIN(3, static_cast<std::uint8_t>(edited), static_cast<std::uint16_t>(300 + edited)).BuildFrame());
        EXPECT_FALSE(sink.sent[0].append);
    }

    unit.record.SetLinkMask(5, 0b0110);  // Out2 leads Out3
    unit.record.SetLinkMask(6, 0);
    sink.sent.clear();
    ops.SetMute(5, true);
    EXPECT_EQ(unit.record.Word(rec::OutputMuteMask), 0b0110);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].frame, CM_MCS_MUTE(3, 5, true).BuildFrame());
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
        {CM_MCS_CMD(3, cmd::LinkMask, 4, 3).BuildFrame(), true},
        {CM_MCS_CHANNEL_NAME(3, 2, name).BuildFrame(), true},
        {CM_MCS_CMD(3, cmd::MemoryMode, 1).BuildFrame(), true},
        {CM_MCS_DELAY(3, 7, 100).BuildFrame(), false},
        {CM_MCS_MATRIX(3, 6, 0b1001).BuildFrame(), false},
        {CM_MCS_CMD(3, cmd::Source, 3, 1).BuildFrame(), false},
        {CM_MCS_POLARITY(3, 0, 1).BuildFrame(), false},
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
    EXPECT_EQ(sink.sent[0].frame, CM_MCS_PEQ(3, 4, 2, 120, 118, 25, 0, false).BuildFrame());
    EXPECT_TRUE(sink.sent[0].append);

    sink.sent.clear();
    ops.SetEqBypass(6, true);
    EXPECT_TRUE(unit.record.EqBypass(4));
    EXPECT_TRUE(unit.record.EqBypass(6));
    EXPECT_FALSE(unit.record.EqBypass(5));
    ops.SetEqBypass(6, false);
    EXPECT_FALSE(unit.record.EqBypass(4));
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[0].frame, CM_MCS_CMD(3, cmd::EqBypass, 6, 1).BuildFrame());
    EXPECT_EQ(sink.sent[1].frame, CM_MCS_CMD(3, cmd::EqBypass, 6, 0).BuildFrame());
    EXPECT_FALSE(sink.sent[1].append);
}

TEST_F(ParameterOperationsTest, FieldFormsReplaceOneFieldAndStoreThresholdsFromThePosition) {
    ops.SetCompField(5, CompField::Threshold, -10);
    ops.SetCompField(5, CompField::Ratio, 15);
    ops.SetGateField(2, GateField::Hold, 500);
    ops.SetGateField(2, GateField::Threshold, -180);
    EXPECT_EQ(unit.record.Comp(5), (CompSettings{15, 0, 49, 499, 170}));
    EXPECT_EQ(unit.record.Gate(2), (GateSettings{49, 499, 500, 0}));
    ASSERT_EQ(sink.sent.size(), 4u);
    EXPECT_EQ(sink.sent[3].frame, CM_MCS_GATE(3, 2, 49, 499, 500, 0).BuildFrame());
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
    for (int c = 0; c < 8; ++c) EXPECT_EQ(sink.sent[i++].frame, CM_MCS_MUTE(3, static_cast<std::uint8_t>(c), c == 6).BuildFrame());
    for (int c = 4; c < 8; ++c)
        for (int b = 0; b < 7; ++b) {
            PeqBand band = source.Band(c, b);
            EXPECT_EQ(sink.sent[i++].frame, CM_MCS_PEQ(3, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(b), band.gain,
                                                       band.freq, band.q, band.type, c == 7 && b == 6)
                                                .BuildFrame());
            EXPECT_EQ(sink.sent[i++].frame, CM_MCS_CMD(3, cmd::Poll).BuildFrame());
        }
    EXPECT_EQ(sink.sent[4].frame, CM_MCS_GAIN(3, 0, 280).BuildFrame());
    EXPECT_EQ(sink.sent[10].frame, CM_MCS_GAIN(3, 1, 111).BuildFrame());
    EXPECT_EQ(unit.record.Gain(1), 111);
    EXPECT_EQ(unit.record.bytes[0], 0x77);
    EXPECT_EQ(unit.record.TestSignal(), 2);
}

}  // namespace
}  // namespace korvade
