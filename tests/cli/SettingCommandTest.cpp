#include <gtest/gtest.h>

#include "cli/SettingCommand.h"
#include "protocol/Commands.h"

namespace korvade {
namespace {

class RecordingSink : public CommandSink {
public:
    void SendCommand(const Message& command, bool) override { frames.push_back(command.BuildFrame()); }
    std::uint8_t CurrentDeviceId() const override { return 1; }
    std::vector<Bytes> frames;
};

class SettingCommandTest : public ::testing::Test {
protected:
    SettingCommandTest() : ops(unit) { ops.SetSink(&sink); }
    SettingResult Set(const std::string& channel, const std::string& param, std::vector<std::string> values) {
        return ApplySetting(ops, unit.record, channel, param, values);
    }
    UnitState unit;
    RecordingSink sink;
    ParameterOperations ops;
};

TEST_F(SettingCommandTest, ValuesAreReadWithTheFieldRulesAndSentAsOneCommand) {
    const std::array<std::uint8_t, 8> kick{'K', 'i', 'c', 'k'};
    struct Case {
        const char* channel;
        const char* param;
        std::vector<std::string> values;
        const char* shown;
        Bytes frame;  // empty: nothing is sent
    };
    const Case cases[] = {
        {"InB", "gain", {"-20.5"}, "-20.5dB", GainCommand(1, 1, 79).BuildFrame()},
        {"out4", "gain", {"+12dB"}, "+12.0dB", GainCommand(1, 7, 400).BuildFrame()},
        {"InC", "gain", {"-20.27"}, "-20.0dB", GainCommand(1, 2, 80).BuildFrame()},
        {"Out1", "mute", {"on"}, "on", MuteCommand(1, 4, true).BuildFrame()},
        {"InA", "polarity", {"inverse"}, "inverse", PolarityCommand(1, 0, 1).BuildFrame()},
        {"InA", "gate.threshold", {"5"}, "+0.0dB", GateCommand(1, 0, 49, 499, 99, 180).BuildFrame()},
        {"InA", "gate.attack", {"0"}, "1ms", GateCommand(1, 0, 0, 499, 99, 180).BuildFrame()},
        {"Out1", "comp.threshold", {"25"}, "+20.0dB", {}},  // already +20 dB: unchanged
        {"Out1", "comp.ratio", {"1.2"}, "1:1.3", CompCommand(1, 4, 2, 0, 49, 499, 220).BuildFrame()},
        {"Out1", "comp.release", {"5000ms"}, "3000ms", CompCommand(1, 4, 2, 0, 49, 2999, 220).BuildFrame()},
        {"Out2", "delay", {"680"}, "679.977 ms", DelayCommand(1, 5, 29987).BuildFrame()},
        {"Out2", "delay", {"1m"}, "0.997 m", DelayCommand(1, 5, 128).BuildFrame()},
        {"Out2", "hpf", {"1.5k", "LK -24"}, "1.52KHz LK -24", HighPassCommand(1, 5, 188, 10).BuildFrame()},
        {"Out2", "lpf", {"off"}, "off", LowPassCommand(1, 5, 300, 0).BuildFrame()},
        {"Out1", "peq", {"3", "freq=1k", "gain=-3.47", "type=Low Shelf"}, "Low Shelf 1.00KHz Q 0.71 -3.4dB",
         PeqCommand(1, 4, 2, 86, 170, 10, 1, false).BuildFrame()},
        {"Out1", "peq", {"3", "type=peak", "bypass=on"}, "Peak 1.00KHz Q 1.70 -3.4dB bypassed",
         PeqCommand(1, 4, 2, 86, 170, 25, 0, true).BuildFrame()},
        {"Out3", "matrix", {"InA,InC"}, "InA,InC", MatrixCommand(1, 6, 5).BuildFrame()},
        {"InA", "source", {"digital"}, "digital", PlainCommand(1, cmd::Source, 0, 1).BuildFrame()},
        {"InA", "name", {"Kick"}, "\"Kick\"", ChannelNameCommand(1, 0, kick).BuildFrame()},
    };
    for (const Case& c : cases) {
        sink.frames.clear();
        SettingResult r = Set(c.channel, c.param, c.values);
        EXPECT_EQ(r.shown, c.shown) << c.channel << " " << c.param;
        EXPECT_EQ(r.changed, !c.frame.empty()) << c.channel << " " << c.param;
        EXPECT_EQ(sink.frames, c.frame.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.frame})
            << c.channel << " " << c.param;
    }
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0b100);
}

TEST_F(SettingCommandTest, RefusalsChangeNothing) {
    struct Case {
        const char* channel;
        const char* param;
        std::vector<std::string> values;
        const char* reason;
    };
    const Case cases[] = {
        {"In5", "gain", {"0"}, "InA..InD"},
        {"InA", "volume", {"0"}, "unknown parameter"},
        {"Out1", "gate.attack", {"5"}, "inputs"},
        {"InA", "comp.knee", {"5"}, "outputs"},
        {"InA", "gain", {"-61"}, "outside"},
        {"InA", "gain", {"loud"}, "not a number"},
        {"InA", "mute", {"maybe"}, "on or off"},
        {"Out1", "delay", {"12.5 ms"}, "refused"},
        {"Out1", "comp.ratio", {"2:3"}, "refused"},
        {"Out1", "hpf", {"1k", "XX"}, "slope"},
        {"Out1", "hpf", {"abc", "BW -6"}, "frequency"},
        {"Out1", "peq", {"8", "gain=1"}, "1..7"},
        {"Out1", "peq", {"1", "type=Low Pass", "q=10"}, "at most 3.00"},
        {"Out1", "matrix", {"InA,Out2"}, "inputs"},
        {"InA", "name", {"NineChars"}, "8 characters"},
        {"InA", "gain", {"1", "2"}, "one value"},
    };
    const PresetRecord before = unit.record;
    for (const Case& c : cases) {
        try {
            Set(c.channel, c.param, c.values);
            ADD_FAILURE() << c.channel << " " << c.param << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(unit.record, before);
    EXPECT_TRUE(sink.frames.empty());
}

TEST_F(SettingCommandTest, AFollowerSendsForItselfWhileTheGroupChanges) {
    unit.record.SetLinkMask(4, 0b0101);  // Out1 leads Out3
    unit.record.SetLinkMask(6, 0);
    Set("Out3", "gain", {"-6"});
    EXPECT_EQ(unit.record.Gain(4), 220);
    EXPECT_EQ(unit.record.Gain(6), 220);
    EXPECT_EQ(sink.frames, std::vector<Bytes>{GainCommand(1, 6, 220).BuildFrame()});
}

}  // namespace
}  // namespace korvade
