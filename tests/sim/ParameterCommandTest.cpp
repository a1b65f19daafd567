/*
 * Sends setting and channel-copy commands to a VirtualUnit and compares its PresetRecord with what
 * should have changed. A table covers single commands by applying the same edit to a copy of the
 * record, while the later tests look at linked groups, bypass bits and copies field by field.
 * Channels 0 to 3 are inputs and 4 to 7 outputs, and link masks number the channels within their
 * kind, so bit 0 of an output's mask stands for channel 4. A refused command is still
 * acknowledged, so the record and not the answer shows whether it took effect.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SimTestSupport.h"
#include "protocol/Commands.h"

namespace korvade {
namespace {

using simtest::Ask;

const std::array<std::uint8_t, 8> kName = {'B', 'a', 's', 's', 0, 0, 0, 0};

// One command with the edit it should cause. An empty edit means the command must leave the record
// as it was.
struct ParameterCase {
    const char* what;
    Message command;
    std::function<void(PresetRecord&)> expected;  // applied to the record the unit started from
};

// Each command changes exactly the fields it names, and is acknowledged.
TEST(ParameterCommands, ChangeTheRecordAndAreAcknowledged) {
    const ParameterCase cases[] = {
        {"gain of an input", GainCommand(1, 2, 300), [](PresetRecord& r) { r.SetGain(2, 300); }},
        {"gain of an output", GainCommand(1, 7, 12), [](PresetRecord& r) { r.SetGain(7, 12); }},
        {"mute", MuteCommand(1, 5, true), [](PresetRecord& r) { r.SetMute(5, true); }},
        {"polarity", PolarityCommand(1, 0, 1), [](PresetRecord& r) { r.SetPolarity(0, 1); }},
        {"gate", GateCommand(1, 3, 10, 20, 30, 40),
         [](PresetRecord& r) {
             r.SetGate(3, {10, 20, 30, 40});
         }},
        {"compressor", CompCommand(1, 4, 15, 6, 100, 900, 170),
         [](PresetRecord& r) {
             r.SetComp(4, {15, 6, 100, 900, 170});
         }},
        {"high pass", HighPassCommand(1, 6, 90, 4), [](PresetRecord& r) { r.SetHighPass(6, 90, 4); }},
        {"low pass", LowPassCommand(1, 6, 250, 7), [](PresetRecord& r) { r.SetLowPass(6, 250, 7); }},
        {"EQ band, bypassed", PeqCommand(1, 5, 3, 150, 170, 40, 2, true),
         [](PresetRecord& r) {
             r.SetBand(5, 3, {150, 170, 40, 2});
             // The bypass flag is not stored with the band but as a bit in the channel's mask:
             // band 3 gives 1 << 3 = 8.
             r.SetPeqBypassMask(5, 1u << 3);
         }},
        {"delay", DelayCommand(1, 4, 29988), [](PresetRecord& r) { r.SetDelay(4, 29988); }},
        {"routing", MatrixCommand(1, 4, 0x0F), [](PresetRecord& r) { r.SetMatrixMask(4, 0x0F); }},
        {"link mask", PlainCommand(1, cmd::LinkMask, 4, 0x03), [](PresetRecord& r) { r.SetLinkMask(4, 3); }},
        {"whole-EQ bypass", PlainCommand(1, cmd::EqBypass, 6, 1), [](PresetRecord& r) { r.SetEqBypass(6, true); }},
        {"channel name", ChannelNameCommand(1, 1, kName),
         [](PresetRecord& r) { std::copy(kName.begin(), kName.end(), r.Name(1).begin()); }},
        {"source", PlainCommand(1, cmd::Source, 2, 1), [](PresetRecord& r) { r.SetSource(2, 1); }},
        {"test signal", WorkModeCommand(1, 3, 17),
         [](PresetRecord& r) {
             r.SetWord(rec::TestSignal, 3);
             r.SetWord(rec::SineFreqIndex, 17);
         }},
        {"delay unit", DelayUnitCommand(1, 2), [](PresetRecord& r) { r.SetWord(rec::DelayUnit, 2); }},
        {"memory mode", PlainCommand(1, cmd::MemoryMode, 1), [](PresetRecord& r) { r.SetWord(rec::MemoryMode, 1); }},
        // Refused: a short payload, or a channel of the wrong kind.
        {"short gain", PlainCommand(1, cmd::Gain, 2, 1), [](PresetRecord&) {}},
        {"delay of an input", DelayCommand(1, 1, 100), [](PresetRecord&) {}},
        {"gate of an output", GateCommand(1, 4, 1, 2, 3, 4), [](PresetRecord&) {}},
        {"channel 8", GainCommand(1, 8, 1), [](PresetRecord&) {}},
        {"band 7", PeqCommand(1, 4, 7, 1, 2, 3, 4, false), [](PresetRecord&) {}},
    };
    for (const auto& c : cases) {
        VirtualUnit unit;
        // Both sides start from the defaults of a fresh unit, and the whole record is compared, so
        // a stray change to another field or channel fails the case too.
        PresetRecord expected = unit.Record();
        c.expected(expected);
        Message reply = Ask(unit, c.command.BuildFrame());
        EXPECT_EQ(reply.command, cmd::Ack) << c.what;
        EXPECT_EQ(unit.Record(), expected) << c.what;
    }
}

// Settings of a linked channel go to its whole group; routing, names and link masks do not.
TEST(ParameterCommands, LinkedSettingsReachTheWholeGroup) {
    VirtualUnit unit;
    // Out2 leads a group of Out2 and Out3; Out3 follows.
    Ask(unit, PlainCommand(1, cmd::LinkMask, 5, 0x06).BuildFrame());
    // The mask 0x06 above has bits 1 and 2 set, which are channels 5 and 6; a mask of 0 leaves
    // channel 6 as a follower.
    Ask(unit, PlainCommand(1, cmd::LinkMask, 6, 0x00).BuildFrame());

    Ask(unit, GainCommand(1, 6, 100).BuildFrame());  // edited on the follower
    Ask(unit, PeqCommand(1, 5, 2, 130, 60, 30, 1, true).BuildFrame());
    Ask(unit, PlainCommand(1, cmd::EqBypass, 6, 1).BuildFrame());
    Ask(unit, MuteCommand(1, 5, true).BuildFrame());
    Ask(unit, MatrixCommand(1, 6, 0x0F).BuildFrame());

    const PresetRecord& r = unit.Record();
    for (int c : {5, 6}) {
        EXPECT_EQ(r.Gain(c), 100) << c;
        EXPECT_EQ(r.Band(c, 2), (PeqBand{130, 60, 30, 1})) << c;
        EXPECT_EQ(r.PeqBypassMask(c), 1u << 2) << c;
        EXPECT_TRUE(r.EqBypass(c)) << c;
        EXPECT_TRUE(r.Mute(c)) << c;
    }
    for (int c : {4, 7}) {
        EXPECT_EQ(r.Gain(c), 280) << c;
        EXPECT_FALSE(r.Mute(c)) << c;
        EXPECT_FALSE(r.EqBypass(c)) << c;
    }
    EXPECT_EQ(r.MatrixMask(6), 0x0F);
    // Still the default routing: 0x0F went to channel 6 alone.
    EXPECT_EQ(r.MatrixMask(5), 0x02);
}

TEST(ParameterCommands, BandBypassBitIsClearedAgain) {
    VirtualUnit unit;
    Ask(unit, PeqCommand(1, 7, 6, 120, 270, 25, 0, true).BuildFrame());
    Ask(unit, PeqCommand(1, 7, 1, 120, 71, 25, 0, true).BuildFrame());
    // The mask runs 0x40, then 0x42, then 0x02: clearing bit 6 has to leave bit 1 of the other
    // band in place.
    Ask(unit, PeqCommand(1, 7, 6, 120, 270, 25, 0, false).BuildFrame());
    EXPECT_EQ(unit.Record().PeqBypassMask(7), 1u << 1);
}

// Channel copy: the fields of the copy table move, names, routing and link masks stay; the copy
// reaches the destination's whole link group.
TEST(ParameterCommands, CopyOfAnOutputOntoAGroup) {
    VirtualUnit unit;
    // A live reference: the setup below edits the unit without sending commands, and the checks
    // read the result of the copy through it.
    PresetRecord& r = unit.Record();
    r.SetHighPass(4, 50, 3);
    r.SetBand(4, 0, {200, 31, 60, 1});
    r.SetComp(4, {5, 3, 10, 20, 150});
    r.SetGain(4, 222);
    r.SetPolarity(4, 1);
    r.SetDelay(4, 441);
    r.SetPeqBypassMask(4, 0x41);
    r.SetMute(4, true);
    r.SetEqBypass(4, true);
    // 0x0C has bits 2 and 3 set, channels 6 and 7, so a copy onto 6 must reach 7 as well.
    r.SetLinkMask(6, 0x0C);  // Out3 leads Out4
    r.SetLinkMask(7, 0);
    // Taken after the setup and before the copy: channel 4 gives the values to expect, channels 6
    // and 7 the names, routing and link masks that must survive.
    const PresetRecord before = r;

    Message reply = Ask(unit, PlainCommand(1, cmd::CopyChannel, 4, 6).BuildFrame());
    EXPECT_EQ(reply.command, cmd::Ack);
    for (int c : {6, 7}) {
        EXPECT_EQ(r.GetCrossover(c), before.GetCrossover(4)) << c;
        EXPECT_EQ(r.Band(c, 0), before.Band(4, 0)) << c;
        EXPECT_EQ(r.Comp(c), before.Comp(4)) << c;
        EXPECT_EQ(r.Gain(c), 222) << c;
        EXPECT_EQ(r.Polarity(c), 1) << c;
        EXPECT_EQ(r.Delay(c), 441) << c;
        EXPECT_EQ(r.PeqBypassMask(c), 0x41) << c;
        EXPECT_TRUE(r.Mute(c)) << c;
        EXPECT_TRUE(r.EqBypass(c)) << c;
        EXPECT_TRUE(std::equal(r.Name(c).begin(), r.Name(c).end(), before.Name(c).begin())) << c;
        EXPECT_EQ(r.MatrixMask(c), before.MatrixMask(c)) << c;
        EXPECT_EQ(r.LinkMask(c), before.LinkMask(c)) << c;
    }
    EXPECT_EQ(r.Gain(5), 280);  // not in the group
}

TEST(ParameterCommands, CopyOfAnInput) {
    VirtualUnit unit;
    PresetRecord& r = unit.Record();
    r.SetGate(0, {1, 2, 30, 40});
    r.SetGain(0, 100);
    r.SetPolarity(0, 1);
    r.SetMute(0, true);
    r.SetSource(0, 1);
    Ask(unit, PlainCommand(1, cmd::CopyChannel, 0, 2).BuildFrame());
    EXPECT_EQ(r.Gate(2), (GateSettings{1, 2, 30, 40}));
    EXPECT_EQ(r.Gain(2), 100);
    EXPECT_EQ(r.Polarity(2), 1);
    EXPECT_TRUE(r.Mute(2));
    // The source selection is not copied: it stays 0 here although channel 0 was set to 1.
    EXPECT_EQ(r.Source(2), 0);
    // The input's own bit alone: 1 << 2 = 4.
    EXPECT_EQ(r.LinkMask(2), 4);
    EXPECT_EQ(NameText(r.Name(2)), "InC");
}

TEST(ParameterCommands, CopyAcrossKindsOrOntoItselfChangesNothing) {
    // Input to output, output to input, a channel onto itself, and a destination past the last
    // channel.
    for (auto [s, d] : {std::pair{0, 4}, std::pair{5, 1}, std::pair{3, 3}, std::pair{0, 9}}) {
        VirtualUnit unit;
        // Marks the source so that a copy would show: for 0 to 4, the output's default gain of 280
        // would turn into 1.
        unit.Record().SetGain(s < kChannels ? s : 0, 1);
        PresetRecord before = unit.Record();
        EXPECT_EQ(Ask(unit, PlainCommand(1, cmd::CopyChannel, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(d))
                                .BuildFrame())
                      .command,
                  cmd::Ack);
        EXPECT_EQ(unit.Record(), before) << s << "->" << d;
    }
}

}  // namespace
}  // namespace korvade
