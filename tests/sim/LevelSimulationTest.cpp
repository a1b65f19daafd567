#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "model/Levels.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"
#include "sim/DemoPreset.h"
#include "sim/LevelSimulation.h"

namespace korvade {
namespace {

using simtest::Ask;
using namespace std::string_literals;

LevelReply Levels(VirtualUnit& unit) {
    Message reply = Ask(unit, cmd::Levels);
    EXPECT_EQ(reply.command, cmd::Levels);
    EXPECT_EQ(reply.payload.size(), kLevelReplySize);
    auto levels = ReadLevels(reply.payload);
    EXPECT_TRUE(levels);
    return levels.value_or(LevelReply{});
}

void SetTestSignal(VirtualUnit& unit, std::uint8_t signal) {
    Ask(unit, WorkModeCommand(1, signal, 17).BuildFrame());
}

TEST(LevelSimulation, AnalogInputsAreSilent) {
    VirtualUnit unit;
    LevelReply levels = Levels(unit);
    for (int c = 0; c < kChannels; ++c) EXPECT_EQ(levels.level[static_cast<std::size_t>(c)], 0u) << c;
    EXPECT_EQ(levels.limiterBits, 0);
}

// The meters the editor shows for each test signal with the factory routing and gains.
TEST(LevelSimulation, TestSignalsLightTheMeters) {
    for (std::uint8_t signal : std::initializer_list<std::uint8_t>{1, 2, 3}) {
        VirtualUnit unit;
        SetTestSignal(unit, signal);
        LevelReply levels = Levels(unit);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(InputMeterPosition(levels.level[i]), 6) << int(signal);
        for (std::size_t o = 4; o < 8; ++o) EXPECT_EQ(OutputMeterPosition(levels.level[o]), 5) << int(signal);
    }
}

// The demonstration unit holds the two-way preset and plays pink noise: every output meter moves.
TEST(LevelSimulation, TheDemonstrationLightsEveryOutput) {
    VirtualUnit unit;
    LoadDemonstration(unit);
    EXPECT_EQ(std::string(unit.Record().PresetName().begin(), unit.Record().PresetName().end()), "Two-way demo\0\0"s);
    EXPECT_EQ(unit.Record().TestSignal(), 1) << "pink noise";
    EXPECT_NE(unit.Record().GetCrossover(4).highPassType, 0) << "the tops have their high-pass";
    LevelReply levels = Levels(unit);
    for (std::size_t o = 4; o < 8; ++o) EXPECT_GT(OutputMeterPosition(levels.level[o]), 0) << o;
}

TEST(LevelSimulation, LevelsFollowGainMuteAndRouting) {
    VirtualUnit unit;
    SetTestSignal(unit, 1);
    Ask(unit, GainCommand(1, 0, 0).BuildFrame());       // InA at -60 dB
    Ask(unit, MuteCommand(1, 1, true).BuildFrame());    // InB muted
    Ask(unit, GainCommand(1, 6, 400).BuildFrame());     // Out3 at +12 dB
    Ask(unit, MuteCommand(1, 7, true).BuildFrame());    // Out4 muted
    Ask(unit, MatrixCommand(1, 4, 0x0C).BuildFrame());  // Out1 takes InC and InD
    LevelReply levels = Levels(unit);
    EXPECT_EQ(InputMeterPosition(levels.level[0]), 0);
    EXPECT_EQ(levels.level[1], 0u);
    EXPECT_EQ(InputMeterPosition(levels.level[2]), 6);
    EXPECT_EQ(levels.level[5], 0u);  // Out2 takes the muted InB
    EXPECT_EQ(OutputMeterPosition(levels.level[6]), 7);
    EXPECT_EQ(levels.level[7], 0u);
    // Two equal inputs in phase add 6 dB; with one inverted they cancel.
    EXPECT_NEAR(LevelDb(levels.level[4]) - LevelDb(levels.level[6]) + 12.0, 6.02, 0.1);
    Ask(unit, PolarityCommand(1, 3, 1).BuildFrame());
    EXPECT_EQ(Levels(unit).level[4], 0u);
}

TEST(LevelSimulation, LimiterBitWhenAboveThresholdWithARatio) {
    struct Case {
        std::uint8_t ratio;
        std::uint16_t threshold;  // code; 180 is 0 dB
        bool lit;
    } cases[] = {
        {15, 180, true},                    // limiter, +3 dB above 0 dB
        {5, 180, true},   {0, 180, false},  // 1:1.0 never limits
        {15, 220, false},                   // +20 dB threshold
        {15, 187, false},                   // +3.5 dB threshold, level +3 dB
    };
    for (auto c : cases) {
        VirtualUnit unit;
        SetTestSignal(unit, 1);
        Ask(unit, CompCommand(1, 5, c.ratio, 0, 49, 499, c.threshold).BuildFrame());
        EXPECT_EQ(Levels(unit).limiterBits, c.lit ? 0x02 : 0x00) << int(c.ratio) << " " << c.threshold;
    }
}

TEST(LevelSimulation, ReadingNeverLooksLikeNoReading) {
    for (double db : {-200.0, 0.0, 50.0, 200.0, 1e9}) {
        auto triple = LevelTriple(db);
        EXPECT_FALSE(triple[0] == 255 && triple[1] == 255 && triple[2] == 255) << db;
    }
    auto loud = LevelTriple(1e9);
    EXPECT_EQ(loud[1], 255);
}

}  // namespace
}  // namespace korvade
