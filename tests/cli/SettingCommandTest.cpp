/*
 * Passes typed settings to ApplySetting and checks what follows from each: the value shown back,
 * the change to the unit's record and the exact bytes handed to the sink. The fixture ties one
 * UnitState, the operations working on it and a recording sink together, so no device is needed.
 * Each test starts with a fresh fixture, but the cases inside a test share it, and what an earlier
 * case set is still there for the later ones.
 */
#include <gtest/gtest.h>

#include "cli/SettingCommand.h"
#include "common/RecordingSink.h"

namespace korvade {
namespace {

using test::RecordingSink;

// The operations are built on unit and send to sink, so both are declared before ops: they exist
// when it is constructed and are destroyed after it.
class SettingCommandTest : public ::testing::Test {
protected:
    SettingCommandTest() : ops(unit) { ops.SetSink(&sink); }
    // The record passed along has to be the one ops works on, otherwise values would be read
    // against one state and applied to another.
    SettingResult Set(const std::string& channel, const std::string& param, std::vector<std::string> values) {
        return ApplySetting(ops, unit.record, channel, param, values);
    }
    UnitState unit;
    RecordingSink sink;
    ParameterOperations ops;
};

TEST_F(SettingCommandTest, ValuesAreReadWithTheFieldRulesAndSentAsOneCommand) {
    struct Case {
        const char* channel;
        const char* param;
        std::vector<std::string> values;
        const char* shown;
        std::string frame;  // empty: nothing is sent
    };
    // The order of the cases matters. The second peq case names neither frequency nor gain and
    // still shows 1.00KHz and -3.4dB, left by the case before it; Q goes from 0.71 to 1.70 with
    // the type alone. The shown text is the value kept, not the one typed: -20.27 becomes -20.0dB
    // although -20.5dB is nearer, and a ratio of 1.2 becomes 1:1.3.
    const Case cases[] = {
        {"InB", "gain", {"-20.5"}, "-20.5dB", "10 02 00 01 04 34 01 4F 00 10 03 7E"},
        {"out4", "gain", {"+12dB"}, "+12.0dB", "10 02 00 01 04 34 07 90 01 10 03 A6"},
        {"InC", "gain", {"-20.27"}, "-20.0dB", "10 02 00 01 04 34 02 50 00 10 03 62"},
        {"Out1", "mute", {"on"}, "on", "10 02 00 01 03 35 04 01 10 03 33"},
        {"InA", "polarity", {"inverse"}, "inverse", "10 02 00 01 03 36 00 01 10 03 34"},
        {"InA", "gate.threshold", {"0"}, "+0.0dB", "10 02 00 01 0A 3E 00 31 00 F3 01 63 00 B4 00 10 03 20"},
        {"InA", "gate.attack", {"1"}, "1ms", "10 02 00 01 0A 3E 00 00 00 F3 01 63 00 B4 00 10 03 11"},
        {"Out1", "comp.threshold", {"20"}, "+20.0dB", ""},  // already +20 dB: unchanged
        {"Out1", "comp.ratio", {"1.2"}, "1:1.3", "10 02 00 01 0A 30 04 02 00 31 00 F3 01 DC 00 10 03 23"},
        {"Out1", "comp.release", {"3000ms"}, "3000ms", "10 02 00 01 0A 30 04 02 00 31 00 B7 0B DC 00 10 03 6D"},
        {"Out2", "delay", {"680"}, "679.977 ms", "10 02 00 01 04 38 05 23 75 10 03 6F"},
        {"Out2", "delay", {"1m"}, "0.997 m", "10 02 00 01 04 38 05 80 00 10 03 B9"},
        {"Out2", "hpf", {"1.5k", "LK -24"}, "1.52KHz LK -24", "10 02 00 01 05 32 05 BC 00 0A 10 03 84"},
        {"Out2", "lpf", {"off"}, "off", "10 02 00 01 05 31 05 2C 01 00 10 03 1C"},
        {"Out1", "peq", {"3", "freq=1k", "gain=-3.47", "type=Low Shelf"}, "Low Shelf 1.00KHz Q 0.71 -3.4dB",
         "10 02 00 01 0A 33 04 02 56 00 AA 00 0A 01 00 10 03 C8"},
        {"Out1", "peq", {"3", "type=peak", "bypass=on"}, "Peak 1.00KHz Q 1.70 -3.4dB bypassed",
         "10 02 00 01 0A 33 04 02 56 00 AA 00 19 00 01 10 03 DB"},
        {"Out3", "matrix", {"InA,InC"}, "InA,InC", "10 02 00 01 03 3A 06 05 10 03 3A"},
        {"InA", "source", {"digital"}, "digital", "10 02 00 01 03 3F 00 01 10 03 3D"},
        {"InA", "name", {"Kick"}, "\"Kick\"", "10 02 00 01 0A 3D 00 4B 69 63 6B 00 00 00 00 10 03 1D"},
        // Typed UTF-8, kept as the unit keeps names: one Latin-1 byte per character, 8 characters.
        {"InB", "name", {"Süß"}, "\"Süß\"", "10 02 00 01 0A 3D 01 53 FC DF 00 00 00 00 00 10 03 46"},
        {"InC", "name", {"ÄÖÜäöüßé"}, "\"ÄÖÜäöüßé\"", "10 02 00 01 0A 3D 02 C4 D6 DC E4 F6 FC DF E9 10 03 23"},
    };
    for (const Case& c : cases) {
        // The sink keeps collecting, so without this the frames of earlier cases would be compared
        // as well.
        sink.sent.clear();
        SettingResult r = Set(c.channel, c.param, c.values);
        EXPECT_EQ(r.shown, c.shown) << c.channel << " " << c.param;
        EXPECT_EQ(r.changed, !c.frame.empty()) << c.channel << " " << c.param;
        // The list holds one frame at most, so a peq setting that changes several fields at once
        // still has to go out as a single command.
        EXPECT_EQ(sink.Frames(), c.frame.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.frame})
            << c.channel << " " << c.param;
    }
    // Band 3 of Out1 was bypassed by the second peq case: bands count from 1 and bits from 0, so
    // it is bit 2, which is 0b100.
    EXPECT_EQ(unit.record.PeqBypassMask(4), 0b100);
}

TEST_F(SettingCommandTest, RefusalsChangeNothing) {
    struct Case {
        const char* channel;
        const char* param;
        std::vector<std::string> values;
        const char* reason;
    };
    // Several cases pair a good part with a bad one, such as a valid frequency with an unknown
    // slope or a valid type with a Q too high for it; the good part must not be applied either.
    // Names are measured in characters, not in typed bytes: the nine in the umlaut case take 17
    // bytes of UTF-8, and the limit they break is 8.
    const Case cases[] = {
        {"In5", "gain", {"0"}, "InA..InD"},
        {"InA", "volume", {"0"}, "unknown parameter 'volume' (gain, mute"},
        // A misspelt parameter or band key is named with what was likely meant.
        {"InA", "gian", {"0"}, "unknown parameter 'gian'; did you mean 'gain'?"},
        {"Out1", "comp.treshold", {"-10"}, "did you mean 'comp.threshold'?"},
        {"InA", "gate.hld", {"10"}, "did you mean 'gate.hold'?"},
        {"Out1", "peq", {"1", "frq=1k"}, "unknown key 'frq'; did you mean 'freq'?"},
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
        {"InA", "name", {"ÄÖÜäöüßéx"}, "8 characters"},
        {"InA", "name", {"音响"}, "Latin-1"},
        {"InA", "name", {"5 €"}, "Latin-1"},
        {"InA", "name", {"\xC3"}, "Latin-1"},  // cut off in the middle of a character
        // Beyond a field's range: refused with the range, where the panels would take the end.
        {"InA", "gain", {"13"}, "13 dB is outside -60 to +12 dB"},
        {"Out1", "delay", {"1000"}, "'1000' is outside 0.000 ms to 680.000 ms"},
        {"Out1", "delay", {"300m"}, "is outside"},
        {"InA", "gate.threshold", {"5"}, "'5' is outside"},
        {"Out1", "comp.release", {"5000ms"}, "'5000ms' is outside"},
        {"Out1", "comp.knee", {"13"}, "is outside"},
        {"Out1", "peq", {"1", "gain=12.5"}, "'12.5' is outside"},
        {"Out1", "peq", {"1", "q=200"}, "is outside"},
        {"Out1", "peq", {"1", "freq=30k"}, "is outside"},
        {"Out1", "hpf", {"5", "BW -6"}, "is outside"},
        {"InA", "gain", {"1", "2"}, "one value"},
    };
    // Taken once before all cases and compared once after them, so a partial change by any refusal
    // shows, though not which case made it.
    const PresetRecord before = unit.record;
    for (const Case& c : cases) {
        try {
            Set(c.channel, c.param, c.values);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << c.channel << " " << c.param << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(unit.record, before);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(SettingCommandTest, AFollowerSendsForItselfWhileTheGroupChanges) {
    // Bits count outputs from 0, so 0b0101 is Out1 and Out3. The setting is then made on Out3,
    // whose own mask is empty, to show that a change made on the follower also reaches the leader.
    unit.record.SetLinkMask(4, 0b0101);  // Out1 leads Out3
    unit.record.SetLinkMask(6, 0);
    Set("Out3", "gain", {"-6"});
    EXPECT_EQ(unit.record.Gain(4), 220);
    EXPECT_EQ(unit.record.Gain(6), 220);
    // Both gains changed in the record, but one frame goes out, and it names channel 6, the one
    // that was set. Its DC 00 is the 220 above, low byte first.
    EXPECT_EQ(sink.Frames(), std::vector<std::string>{"10 02 00 01 04 34 06 DC 00 10 03 EA"});
}

// The list the manual page and the completion are made from: each parameter is taken on a channel
// that has it, with its example values, and refused on one that has not.
TEST_F(SettingCommandTest, EveryListedParameterIsTakenWhereItBelongs) {
    using C = SettingParameter::Channels;
    // Walks the list itself, so a new parameter is covered as soon as it is listed. Its example
    // has to be acceptable on InB or Out2 in whatever state the examples before it left the
    // record.
    for (const SettingParameter& p : SettingParameters()) {
        const char* on = p.channels == C::Inputs ? "InB" : "Out2";
        EXPECT_NO_THROW(Set(on, p.name, p.example)) << p.name;
        EXPECT_FALSE(p.values.empty() || p.description.empty()) << p.name;
        // A parameter of all channels was tried on Out2 above and has no channel that could refuse
        // it.
        if (p.channels == C::All) continue;
        const char* off = p.channels == C::Inputs ? "Out2" : "InB";
        try {
            Set(off, p.name, p.example);
            ADD_FAILURE() << p.name << " taken on " << off;
        } catch (const std::invalid_argument& e) {
            // The refusal has to be about the kind of channel; a complaint about the value would
            // mean the channel was not what stopped it.
            EXPECT_NE(std::string(e.what()).find("belongs to the"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace korvade
