/*
 * Drives the preset show, diff and from-json commands through RunCli and checks what they print,
 * return and write. Most tests follow one path: JSON text goes to a scratch file, from-json turns
 * it into a preset, and show prints it again for comparison. Tests that need codes from-json
 * refuses build a PresetRecord and write it directly. The JSON holds codes and, beside them,
 * readings in user units or names; the tests fix how one follows from the other and what happens
 * when they disagree. Each run replaces the text of the one before in out and err.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Cli.h"
#include "cli/RecordJson.h"
#include "common/ScratchDir.h"
#include "model/PresetRecord.h"
#include "presets/PresetFile.h"

namespace korvade {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object from GoogleTest, so streams and scratch member are not
// shared between tests. Cases in one test do share the directory, which is why the loops below
// remove the target file before each run.
class PresetCommandsTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch.Path(name); }
    void Write(const std::string& name, const std::string& text) const { scratch.Write(name, text); }

    // Only the text of the last run is kept, so the output of show has to be parsed or saved
    // before the next command. No input stream is passed, and the tests here name real files for
    // all input.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunCli(args, out, err);
    }

    test::ScratchDir scratch;
    std::ostringstream out, err;
};

// A full JSON with every field changed from the default and some bytes only JSON can carry.
nlohmann::json EditedJson() {
    nlohmann::json j;
    // Each accented letter takes two bytes in UTF-8, so this name is 15 bytes long. It fits the
    // limit of 14 only because characters are counted and not bytes.
    j["presetName"] = "Live \xC3\xA9t\xC3\xA9 2026";  // 14 Latin-1 characters
    for (int k = 0; k < 4; ++k) {
        // Indexing past the end of a json array makes it grow, which can move its elements. The
        // references are therefore taken anew in each round and not kept across rounds.
        auto& in = j["inputs"][k];
        // The length 5 must be given, since a string built from the literal alone would end at the
        // NUL.
        in["name"] = std::string("Mic\0X", 5);  // a NUL inside a name survives
        in["source"] = k % 2;
        in["gate"] = {{"attack", 10 + k}, {"release", 2999}, {"hold", 9}, {"threshold", 180}};
        in["gain"] = 79;
        in["polarity"] = 1;
        // A channel's mask has one bit for each member of the group it leads. InA gets 1 + 2 = 3
        // and leads itself and InB, InB gets 0 as a follower, and InC and InD have just their own
        // bits, 4 and 8.
        in["linkMask"] = k == 0 ? 3 : (k == 1 ? 0 : 1 << k);
        auto& o = j["outputs"][k];
        o["name"] = "Sub" + std::to_string(k);
        o["matrixMask"] = 15;
        o["highPassFreq"] = 31;
        o["lowPassFreq"] = 270;
        o["highPassType"] = 10;
        o["lowPassType"] = 19;
        // Each band gets its own gain, frequency and type, so swapped bands would show. For m = 6
        // the gain is 234, or (234 - 120) / 10 = +11.4 dB, the frequency index is 176, or 1.15
        // kHz, and type 6 is Allpass2: the Out2.peq7 line expected below.
        for (int m = 0; m < 7; ++m) o["bands"][m] = {{"gain", 240 - m}, {"freq", 170 + m}, {"q", 35}, {"type", m}};
        o["comp"] = {{"ratio", 15}, {"knee", 12}, {"attack", 0}, {"release", 9}, {"threshold", 0}};
        o["gain"] = 400;
        o["polarity"] = 0;
        o["delay"] = 29988;
        o["linkMask"] = 1 << k;
    }
    // 5 is 1 + 4, so InA and InC are muted; 10 on the next line is 2 + 8, Out2 and Out4.
    j["inputMuteMask"] = 5;
    j["outputMuteMask"] = 10;
    // One mask for each output, bit 0 for band 1: Out1 bypasses band 1, Out2 band 2, Out3 band 7
    // and Out4 all seven.
    j["peqBypassMask"] = {1, 2, 64, 127};
    return j;
}

TEST_F(PresetCommandsTest, FromJsonThenShowJsonGivesBackWhatTheJsonHeld) {
    nlohmann::json j = EditedJson();
    Write("live.json", j.dump());
    ASSERT_EQ(Run({"preset", "from-json", Path("live.json"), "-o", Path("live.prs")}), 0) << err.str();
    ASSERT_EQ(Run({"preset", "show", "--json", Path("live.prs")}), 0) << err.str();
    // The codes as they were; beside them only their readings: values in user units, names, lists.
    nlohmann::json shown = nlohmann::json::parse(out.str()).flatten();
    // All segments of the path are tested, not just the last, because flattening a list leaves its
    // index at the end, as in /outputs/0/matrixMaskNames/1. presetName is exempt since it ends in
    // "Name" but holds data; a plain "name" does not match, as the case differs.
    auto isReading = [](const std::string& key) {
        std::istringstream segments(key);
        for (std::string segment; std::getline(segments, segment, '/');)
            for (const char* suffix : {"Db", "Ms", "Hz", "Factor", "ToOne", "Name", "Names", "Bands"})
                if (segment != "presetName" && segment.ends_with(suffix)) return true;
        return false;
    };
    // erase invalidates the iterator it is given, so the loop goes on from the one it returns.
    for (auto it = shown.begin(); it != shown.end();) it = isReading(it.key()) ? shown.erase(it) : std::next(it);
    // Equality works both ways: a code lost on the way fails, and so does an extra field that
    // isReading does not know as a reading.
    EXPECT_EQ(shown, j.flatten());

    // The same file in user units.
    ASSERT_EQ(Run({"preset", "show", Path("live.prs")}), 0);
    // Most of these lines can be worked out from EditedJson: input gain 79 is -20.5 dB, high-pass
    // index 31 is 40.3 Hz and delay 29988 is 680 ms. The line end is part of the text, so anything
    // printed after the value fails.
    for (const char* line : {"InA.gain: -20.5dB\n", "InB.link: follows InA\n", "InA.link: leads InA InB\n",
                             "Out1.hpf: 40.3Hz LK -24\n", "Out1.lpf: 10.08KHz BESSEL-48dB\n",
                             "Out2.peq7: Allpass2 1.15KHz Q 3.00 +11.4dB\n", "Out1.peq1: Peak 1.00KHz Q 3.00 +12.0dB bypassed\n",
                             "Out4.delay: 680.000 ms\n", "Out3.comp.ratio: Limit\n", "InC.mute: on\n", "InA.polarity: inverse\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
}

// Beside each code with a unit, `preset show --json` gives its value in that unit, as the scale
// tables have it; a code without one (out of range, the ratio "Limit") gets no such field.
TEST_F(PresetCommandsTest, ShowJsonGivesValuesInUserUnits) {
    // Only the fields under test are given; from-json leaves the others at their defaults. Several
    // codes stand at or next to the end of a scale, where an error of one step shows.
    Write("coded.json", R"({
        "inputs": [{"gain": 79, "gate": {"threshold": 0, "hold": 9, "release": 2999, "attack": 0}}],
        "outputs": [{"gain": 400, "delay": 29987, "highPassFreq": 31, "lowPassFreq": 170,
                     "bands": [{"gain": 119, "freq": 169, "q": 35}, {"gain": 240, "freq": 0, "q": 10}],
                     "comp": {"threshold": 179, "ratio": 13, "knee": 6, "attack": 98, "release": 2999}},
                    {"delay": 29988, "comp": {"threshold": 220, "ratio": 15}}]
    })");
    ASSERT_EQ(Run({"preset", "from-json", Path("coded.json"), "-o", Path("coded.prs")}), 0) << err.str();
    ASSERT_EQ(Run({"preset", "show", "--json", Path("coded.prs")}), 0) << err.str();
    const nlohmann::json j = nlohmann::json::parse(out.str());
    struct Case {
        const char* pointer;
        double value;
    };
    // Gate times are the code plus one, so hold 9 is 10 ms and release 2999 is 3000 ms. A
    // compressor threshold is code / 2 - 90, so 179 is -0.5 dB and 220 is 20 dB. Delay counts 44.1
    // steps to the millisecond: 29987 / 44.1 = 679.977 ms. Frequencies have 30 steps to the octave
    // with 170 at 1000 Hz, so 169 is 977.2 Hz.
    const Case cases[] = {
        {"/inputs/0/gainDb", -20.5},
        {"/inputs/0/gate/thresholdDb", -90.0},
        {"/inputs/0/gate/holdMs", 10},
        {"/inputs/0/gate/releaseMs", 3000},
        {"/inputs/0/gate/attackMs", 1},
        {"/outputs/0/gainDb", 12.0},
        {"/outputs/0/delayMs", 679.977},
        {"/outputs/1/delayMs", 680.0},
        {"/outputs/0/highPassFreqHz", 40.3},
        {"/outputs/0/lowPassFreqHz", 1000.0},
        {"/outputs/0/bands/0/gainDb", -0.1},
        {"/outputs/0/bands/0/freqHz", 977.2},
        {"/outputs/0/bands/0/qFactor", 3.0},
        {"/outputs/0/bands/1/gainDb", 12.0},
        {"/outputs/0/bands/1/freqHz", 19.7},
        {"/outputs/0/bands/1/qFactor", 0.71},
        {"/outputs/0/comp/thresholdDb", -0.5},
        {"/outputs/0/comp/ratioToOne", 10.0},
        {"/outputs/0/comp/kneeDb", 6},
        {"/outputs/0/comp/attackMs", 99},
        {"/outputs/0/comp/releaseMs", 3000},
        {"/outputs/1/comp/thresholdDb", 20.0},
    };
    for (const Case& c : cases) {
        const nlohmann::json::json_pointer at(c.pointer);
        // Asserted first because at() throws when the pointer leads nowhere, and the failure would
        // not name the field.
        ASSERT_TRUE(j.contains(at)) << c.pointer;
        // The doubles are compared exactly, so the command must print the rounded value;
        // -0.10000000000000001 would pass as the same double as -0.1, but -0.09999999999999432
        // would not.
        EXPECT_EQ(j.at(at).get<double>(), c.value) << c.pointer;
    }
    // Ratio code 15 is "Limit", which has no number to show.
    EXPECT_FALSE(j.contains(nlohmann::json::json_pointer("/outputs/1/comp/ratioToOne")));

    // Written straight from a record because from-json checks ranges. Channel 1 is InB, seen below
    // as inputs[1], and channel 4 is Out1, seen as outputs[0]; 500 lies above the top gain code
    // 400.
    PresetRecord spoiled = DefaultRecord();
    spoiled.SetGain(1, 500);
    spoiled.SetBand(4, 2, PeqBand{120, 100, 101, 0});
    WritePresetFile(Path("spoiled.prs"), spoiled);
    ASSERT_EQ(Run({"preset", "show", "--json", Path("spoiled.prs")}), 0) << err.str();
    const nlohmann::json k = nlohmann::json::parse(out.str());
    // The code is still printed as it stands; only the reading beside it is left out.
    EXPECT_EQ(k["inputs"][1]["gain"], 500);
    EXPECT_FALSE(k["inputs"][1].contains("gainDb"));
    EXPECT_EQ(k["outputs"][0]["bands"][2]["q"], 101);
    EXPECT_FALSE(k["outputs"][0]["bands"][2].contains("qFactor"));
}

// Beside each enumeration its name, beside each mask what its bits stand for, so that a script
// reads "LK -24" rather than 10; a code without a name (or a mask bit that stands for nothing) gets
// none.
TEST_F(PresetCommandsTest, ShowJsonNamesEnumerationsAndMasks) {
    // Some codes out of range, which a file can hold (and show marks): written without the checks.
    PresetRecord coded = DefaultRecord();
    // ImageFromJson fills the record without the range checks of the command, so type codes such
    // as 7 and 21 get through.
    ImageFromJson(nlohmann::json::parse(R"({
        "inputs": [{"source": 1, "polarity": 1, "linkMask": 3}, {"source": 0}],
        "outputs": [{"matrixMask": 5, "highPassType": 10, "lowPassType": 19, "linkMask": 0,
                     "bands": [{"type": 1}, {"type": 6}, {"type": 7}]},
                    {"matrixMask": 16, "lowPassType": 0, "highPassType": 21}],
        "inputMuteMask": 9, "outputMuteMask": 2, "peqBypassMask": [0, 128, 5, 64]
    })"),
                  coded);
    WritePresetFile(Path("coded.prs"), coded);
    ASSERT_EQ(Run({"preset", "show", "--json", Path("coded.prs")}), 0) << err.str();
    const nlohmann::json j = nlohmann::json::parse(out.str());
    struct Case {
        const char* pointer;
        nlohmann::json reading;  // null: none is given
    };
    // A mask of 0 gives an empty list, while a mask with a bit that stands for nothing gives no
    // field: matrixMask 5 is InA and InC, but 16 is beyond the four inputs. Inside
    // peqBypassMaskBands such a mask (128, where bands end at bit 6) becomes null instead, so that
    // the later outputs keep their places; 5 gives bands 1 and 3.
    const Case cases[] = {
        {"/inputs/0/sourceName", "digital"},
        {"/inputs/1/sourceName", "analog"},
        {"/inputs/0/polarityName", "inverse"},
        {"/outputs/0/polarityName", "normal"},
        {"/inputs/0/linkMaskNames", {"InA", "InB"}},
        {"/outputs/0/linkMaskNames", nlohmann::json::array()},
        {"/outputs/0/matrixMaskNames", {"InA", "InC"}},
        {"/outputs/1/matrixMaskNames", nullptr},
        {"/outputs/0/highPassTypeName", "LK -24"},
        {"/outputs/0/lowPassTypeName", "BESSEL-48dB"},
        {"/outputs/1/lowPassTypeName", "off"},
        {"/outputs/1/highPassTypeName", nullptr},
        {"/outputs/0/bands/0/typeName", "Low Shelf"},
        {"/outputs/0/bands/1/typeName", "Allpass2"},
        {"/outputs/0/bands/2/typeName", nullptr},
        {"/inputMuteMaskNames", {"InA", "InD"}},
        {"/outputMuteMaskNames", {"Out2"}},
        {"/peqBypassMaskBands", {nlohmann::json::array(), nullptr, {1, 3}, {7}}},
    };
    for (const Case& c : cases) {
        const nlohmann::json::json_pointer at(c.pointer);
        if (c.reading.is_null()) {
            EXPECT_FALSE(j.contains(at)) << c.pointer;
        } else {
            ASSERT_TRUE(j.contains(at)) << c.pointer;
            EXPECT_EQ(j.at(at), c.reading) << c.pointer;
        }
    }
    // Read back, the JSON gives the same codes, those without a reading too.
    PresetRecord again = DefaultRecord();
    // The JSON read here still has its readings, the null among them, so this also shows that they
    // do not disturb the codes beside them.
    ImageFromJson(j, again);
    EXPECT_EQ(again, coded);
}

// A reading without its code gives the code, so that a script can say what it means
// (jq '.outputs[0] |= (del(.gain) | .gainDb = -6)'), as the nearest step of its scale; beside its
// code it must agree; a reading beyond its scale, or one that names nothing, is refused.
TEST_F(PresetCommandsTest, FromJsonTakesAReadingWhoseCodeIsLeftOut) {
    struct Case {
        const char* json;
        const char* pointer;  // the code it gives, when taken
        // -1 leaves the code unchecked; such a case must still be accepted.
        int code;
        const char* reason;  // "" when taken
    };
    // Some codes worked out: -5.6 dB is 120 - 56 = 64 for a band, while -6 dB is 280 - 60 = 220
    // for an output. 1.5 ms is 1.5 * 44.1 = 66.15, taken as 66. InD and InB give 8 + 2 = 10 in
    // either order, and bands 2 and 7 give 2 + 64 = 66. Names are matched without regard to case.
    const Case cases[] = {
        {R"({"outputs":[{"gainDb":-6}]})", "/outputs/0/gain", 220, ""},
        {R"({"inputs":[{},{"gainDb":-40.5}]})", "/inputs/1/gain", 39, ""},
        {R"({"outputs":[{"delayMs":1.5}]})", "/outputs/0/delay", 66, ""},
        {R"({"outputs":[{"bands":[{"freqHz":977.2,"qFactor":3,"gainDb":-5.6,"typeName":"high shelf"}]}]})",
         "/outputs/0/bands/0/freq", 169, ""},
        {R"({"outputs":[{"bands":[{"gainDb":-5.6}]}]})", "/outputs/0/bands/0/gain", 64, ""},
        {R"({"outputs":[{"bands":[{"typeName":"High Shelf"}]}]})", "/outputs/0/bands/0/type", 2, ""},
        {R"({"outputs":[{"highPassTypeName":"lk -24"}]})", "/outputs/0/highPassType", 10, ""},
        {R"({"outputs":[{"lowPassTypeName":"OFF"}]})", "/outputs/0/lowPassType", 0, ""},
        {R"({"outputs":[{},{"matrixMaskNames":["InD","InB"]}]})", "/outputs/1/matrixMask", 10, ""},
        {R"({"inputs":[{"sourceName":"digital"}]})", "/inputs/0/source", 1, ""},
        {R"({"outputMuteMaskNames":[]})", "/outputMuteMask", 0, ""},
        {R"({"peqBypassMaskBands":[[],[2,7]]})", "/peqBypassMask/1", 66, ""},
        {R"({"outputs":[{"comp":{"ratioToOne":4}}]})", "/outputs/0/comp/ratio", -1, ""},
        {R"({"outputs":[{"gainDb":-6.04}]})", "/outputs/0/gain", 220, ""},
        {R"({"outputs":[{"highPassFreqHz":80}]})", "/outputs/0/highPassFreq", -1, ""},
        // Refused: beyond the scale, a name or list that names nothing, a reading beside a code
        // that says otherwise.
        {R"({"outputs":[{"gainDb":13}]})", "", 0, "outputs[0].gainDb: 13 is outside -60.0 to 12.0"},
        {R"({"outputs":[{"bands":[{},{"freqHz":19}]}]})", "", 0, "outputs[0].bands[1].freqHz: 19 is outside 19.7 to"},
        {R"({"outputs":[{"highPassTypeName":"LK -30"}]})", "", 0, "outputs[0].highPassTypeName: \"LK -30\" is none of off, BW -6"},
        {R"({"outputs":[{"matrixMaskNames":["InA","Out1"]}]})", "", 0, "outputs[0].matrixMaskNames: \"Out1\" is none of"},
        {R"({"outputs":[{"matrixMaskNames":"InA"}]})", "", 0, "outputs[0].matrixMaskNames: expected a list"},
        {R"({"outputs":[{"bands":[{"type":0,"typeName":"Low Shelf"}]}]})", "", 0,
         "outputs[0].bands[0].typeName: \"Low Shelf\" does not agree with outputs[0].bands[0].type 0 (\"Peak\")"},
        {R"({"outputs":[{"matrixMask":1,"matrixMaskNames":["InB"]}]})", "", 0, "does not agree with outputs[0].matrixMask 1"},
        {R"({"inputs":[{"sourceName":1}]})", "", 0, "inputs[0].sourceName: expected text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Write("edited.json", c.json);
        // A preset left by the case before would make a refused case look as if it had written its
        // file.
        std::filesystem::remove(Path("edited.prs"));
        const int status = Run({"preset", "from-json", Path("edited.json"), "-o", Path("edited.prs")});
        if (std::string(c.reason).empty()) {
            ASSERT_EQ(status, 0) << err.str();
            ASSERT_EQ(Run({"preset", "show", "--json", Path("edited.prs")}), 0) << err.str();
            const nlohmann::json shown = nlohmann::json::parse(out.str());
            // The file shows again what the JSON said.
            const nlohmann::json given = nlohmann::json::parse(c.json).flatten();
            const nlohmann::json held = shown.flatten();
            for (const auto& [key, value] : given.items()) {
                // Values between steps (a delay, a frequency) are held as the nearest step.
                if (value.is_number() && !key.ends_with("Hz") && !key.ends_with("delayMs") && key != "/outputs/0/gainDb") {
                    EXPECT_EQ(held.value(key, nlohmann::json()), value) << key;
                }
            }
            // The code is looked up in what show printed, so it has been through the preset file
            // and back.
            if (c.code >= 0) {
                EXPECT_EQ(shown.at(nlohmann::json::json_pointer(c.pointer)), c.code);
            }
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
            EXPECT_FALSE(std::filesystem::exists(Path("edited.prs")));
        }
    }
}

// `preset from-json` takes what `show --json` prints, values in user units included, to the same
// file; a value in a user unit that does not say what its code says is refused, naming it.
TEST_F(PresetCommandsTest, FromJsonChecksValuesInUserUnitsAgainstTheirCodes) {
    nlohmann::json j = EditedJson();
    Write("live.json", j.dump());
    ASSERT_EQ(Run({"preset", "from-json", Path("live.json"), "-o", Path("live.prs")}), 0) << err.str();
    ASSERT_EQ(Run({"preset", "show", "--json", Path("live.prs")}), 0) << err.str();
    Write("shown.json", out.str());
    // shown.json holds each reading beside its code, so this run passes only if the readings show
    // prints agree with the codes under from-json's own check.
    ASSERT_EQ(Run({"preset", "from-json", Path("shown.json"), "-o", Path("again.prs")}), 0) << err.str();
    // Opened as binary so that no line end is translated and the two files are compared byte for
    // byte.
    std::ifstream first(Path("live.prs"), std::ios::binary), second(Path("again.prs"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
              std::string(std::istreambuf_iterator<char>(second), {}));

    struct Case {
        const char* name;
        const char* json;
        const char* reason;  // "" when taken
    };
    // Agreement is judged at the precision shown: index 169 shows 977.2 Hz, so 977.16 is accepted.
    // Gain 280 reads 0.0 dB, so -6.0 beside it is refused, and delay 441 is 441 / 44.1 = 10 ms,
    // not 11. Ratio 15 has no number, so 20 beside it cannot agree.
    const Case cases[] = {
        {"the same value, written shorter", R"({"outputs":[{"gain":79,"gainDb":-20.5}]})", ""},
        {"within the last place shown", R"({"outputs":[{"bands":[{"freq":169,"freqHz":977.16}]}]})", ""},
        {"beside a code left at its default", R"({"inputs":[{"gainDb":0}]})", ""},
        {"an edited gain",
         R"({"outputs":[{"gain":280,"gainDb":-6.0}]})",
         "outputs[0].gainDb: -6.0 does not agree with outputs[0].gain 280 (0.0); the code is what is written: "
         "change outputs[0].gain or leave outputs[0].gainDb out"},
        {"an edited delay", R"({"outputs":[{},{"delay":441,"delayMs":11}]})", "outputs[1].delayMs: 11"},
        {"an edited Q", R"({"outputs":[{"bands":[{},{"q":35,"qFactor":2.5}]}]})", "outputs[0].bands[1].qFactor"},
        {"an edited crossover", R"({"outputs":[{"highPassFreq":31,"highPassFreqHz":80}]})", "highPassFreqHz: 80"},
        {"a value where the code has none", R"({"outputs":[{"comp":{"ratio":15,"ratioToOne":20}}]})",
         "outputs[0].comp.ratioToOne: 20 does not agree with outputs[0].comp.ratio 15;"},
        {"a value without a number", R"({"inputs":[{"gainDb":"loud"}]})", "inputs[0].gainDb: expected a number"},
        {"a unit no field has", R"({"inputs":[{"gainMs":0}]})", "unknown field /inputs/0/gainMs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("edited.json", c.json);
        std::filesystem::remove(Path("edited.prs"));
        const int status = Run({"preset", "from-json", Path("edited.json"), "-o", Path("edited.prs")});
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(status, 0) << err.str();
        } else {
            EXPECT_EQ(status, 1);
            // Most reasons are only the start or a part of the message, enough to show that the
            // right field was named.
            EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
            EXPECT_FALSE(std::filesystem::exists(Path("edited.prs")));
        }
    }
}

TEST_F(PresetCommandsTest, DiffListsOnlyTheChangedParameters) {
    PresetRecord a = DefaultRecord(), b = DefaultRecord();
    // Channel 5 is Out2, and channel 7 with band index 2 is Out4.peq3. Gain code 150 is (150 -
    // 120) / 10 = +3.0 dB; frequency and Q are those of the default, so the two sides of that line
    // differ only in gain.
    b.SetGain(5, 79);
    b.SetBand(7, 2, PeqBand{150, 118, 25, 0});
    WritePresetFile(Path("a.prs"), a);
    WritePresetFile(Path("b.prs"), b);
    ASSERT_EQ(Run({"preset", "diff", Path("a.prs"), Path("b.prs")}), 1);  // as diff: 1 when they differ
    // The whole output is compared, so a line for an unchanged parameter would fail the test, and
    // so would another order of the lines.
    EXPECT_EQ(out.str(),
              "Out2.gain: +0.0dB -> -20.5dB\n"
              "Out4.peq3: Peak 300.8Hz Q 1.70 +0.0dB -> Peak 300.8Hz Q 1.70 +3.0dB\n");
    ASSERT_EQ(Run({"preset", "diff", Path("a.prs"), Path("a.prs")}), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(PresetCommandsTest, BadInputIsRefusedWithAReasonAndWritesNothing) {
    Write("bad.prs", "short");
    Write("unknown.json", R"({"inputs":[{"gian":3}]})");
    Write("wide.json", R"({"outputs":[{"highPassType":256}]})");
    Write("negative.json", R"({"inputMuteMask":-1})");
    // The name has 15 characters, one more than the limit.
    Write("longname.json", R"({"presetName":"fifteen chars!!"})");
    Write("text.json", R"({"inputs":[{"gain":"loud"}]})");
    Write("broken.json", R"({"inputs":)");
    // The key is one name with slashes in it. Written out as a path it looks just like the real
    // field inputs[0].gain, so it must be refused and not taken for that field.
    Write("slashed.json", R"({"inputs/0/gain":3})");
    // 241 is one above the top of the band gain scale, 240, which is +12 dB.
    Write("outofrange.json", R"({"outputs":[{"bands":[{"gain":241}]}]})");
    Write("cjk.json", "{\"presetName\":\"\xE9\x9F\xB3\xE5\x93\x8D\"}");
    // A JSON parser commonly keeps one of two equal keys without a word, so the doubled gain has
    // to be noticed and refused explicitly.
    Write("twice.json", R"({"inputs":[{"gain":3,"mute":0,"gain":200}]})");
    // In the raw string the backslashes stay as they are, so the file holds JSON escapes and the
    // control characters appear only once the parser has decoded them.
    Write("escape.json", R"({"presetName":"\u001b]0;owned\u0007"})");
    Write("c1.json", R"({"outputs":[{"name":"a\u009b2J"}]})");
    // The key is 524288 bytes long, while the loop below allows a message of less than 400.
    Write("longkey.json", "{\"" + std::string(1 << 19, 'k') + "\":1}");
    // A refused file leaves an existing target as it was.
    Write("out.prs", "the old target");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* reason;
    };
    // Status 1 is for a file that cannot be opened or is refused, 2 for a wrong command line. diff
    // differs: it uses 1 for presets that are not equal, so trouble with a file has to be 2 there.
    // The case with an empty argument list stands for the program called without any word.
    const Case cases[] = {
        {{"preset", "show", Path("bad.prs")}, 1, "5 bytes"},
        {{"preset", "show", Path("none.prs")}, 1, "cannot open"},
        {{"preset", "diff", Path("bad.prs"), Path("bad.prs")}, 2, "5 bytes"},  // as diff: 2 for trouble
        {{"preset", "from-json", Path("unknown.json"), "-o", Path("out.prs")}, 1, "/inputs/0/gian"},
        {{"preset", "from-json", Path("wide.json"), "-o", Path("out.prs")}, 1, "highPassType"},
        {{"preset", "from-json", Path("negative.json"), "-o", Path("out.prs")}, 1, "inputMuteMask"},
        {{"preset", "from-json", Path("longname.json"), "-o", Path("out.prs")}, 1, "longer than 14"},
        {{"preset", "from-json", Path("text.json"), "-o", Path("out.prs")}, 1, "whole number"},
        {{"preset", "from-json", Path("broken.json"), "-o", Path("out.prs")}, 1, "not valid JSON"},
        {{"preset", "from-json", Path("slashed.json"), "-o", Path("out.prs")}, 1, "unknown field /inputs/0/gain"},
        {{"preset", "from-json", Path("outofrange.json"), "-o", Path("out.prs")}, 1, "Out1.peq1.gain: code 241, valid 0–240"},
        {{"preset", "from-json", Path("cjk.json"), "-o", Path("out.prs")}, 1, "presetName: only Latin-1"},
        {{"preset", "from-json", Path("twice.json"), "-o", Path("out.prs")}, 1, "the key 'gain' stands twice in one object"},
        {{"preset", "from-json", Path("escape.json"), "-o", Path("out.prs")}, 1,
         "presetName: a name holds no control character (\\x1B)"},
        {{"preset", "from-json", Path("c1.json"), "-o", Path("out.prs")}, 1, "a name holds no control character"},
        // A megabyte of a word is quoted short: the message stays one short line.
        {{"preset", "from-json", Path("longkey.json"), "-o", Path("out.prs")}, 1, "bytes more)"},
        {{"preset", "show"}, 2, "FILE"},
        {{"preset", "frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{}, 2, "a command is needed: preset, response, eq, info"},
        {{"preset"}, 2, "preset needs a command: show, diff, from-json"},
        {{"preset", "show", Path("bad.prs"), "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        // The nearest name, when one is near.
        {{"resore", "x.unt"}, 2, "unknown command 'resore'; did you mean 'restore'?"},
        {{"preset", "shwo", Path("bad.prs")}, 2, "did you mean 'show'?"},
        {{"--prot", "/dev/ttyUSB0", "info"}, 2, "unknown option '--prot'; did you mean '--port'?"},
        {{"--port", "/dev/ttyUSB0", "infoo"}, 2, "did you mean 'info'?"},
        {{"preset", "show", "--jsno", Path("bad.prs")}, 2, "did you mean '--json'?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << err.str();
        // One copy serves all checks, because err.str() returns a new string at each call and
        // std::count needs both ends of the same one.
        const std::string text = err.str();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;  // one line, whatever the error
        EXPECT_LT(text.size(), 400u) << "a short line";
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << "no control character reaches the terminal";
    }
    // Opened only after all cases have run; had one of them emptied or replaced the target before
    // refusing its input, the old text would be gone.
    std::ifstream kept(Path("out.prs"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the old target");
}

TEST_F(PresetCommandsTest, HelpOnEveryCommand) {
    // The first list spells out its type because the element type of the range is deduced from it;
    // the bare lists after it are then converted to the same type.
    for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"preset", "--help"},
                                          {"preset", "show", "--help"}, {"preset", "diff", "--help"},
                                          {"preset", "from-json", "--help"}}) {
        // Help that was asked for is a success: the status is 0 and the text goes to out, not to
        // err.
        EXPECT_EQ(Run(args), 0);
        EXPECT_NE(out.str().find("Usage"), std::string::npos) << out.str();
    }
}

}  // namespace
}  // namespace korvade
