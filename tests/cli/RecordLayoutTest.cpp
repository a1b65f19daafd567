// The names and the order of the record's fields as scripts read them: the keys of the JSON and
// the labels of the listing. Both come from the record's table of fields; these lists are what a
// script was written against, so a field renamed or moved in the table fails here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/PresetText.h"
#include "cli/RecordJson.h"
#include "model/PresetRecord.h"

namespace korvade {
namespace {

using Keys = std::vector<std::string>;

// The parameter has to be ordered_json: it keeps keys as they were inserted, while plain
// nlohmann::json sorts them by name, and a comparison of their order would then prove nothing.
Keys KeysOf(const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(RecordLayoutTest, JsonKeysInTheirOrder) {
    const nlohmann::ordered_json j = UnitToJson(DefaultRecord());
    struct Case {
        const char* where;
        nlohmann::ordered_json object;
        Keys keys;
    };
    // One object stands for each kind, taken from various channels. A band is listed twice because
    // its two forms differ: inside an output it begins with gain, while BandToJson alone begins
    // with type.
    const Case cases[] = {
        {"record", j,
         {"presetName", "inputs", "outputs", "inputMuteMask", "inputMuteMaskNames", "outputMuteMask",
          "outputMuteMaskNames", "peqBypassMask", "peqBypassMaskBands", "testSignal", "sineFreqIndex", "delayUnit",
          "memoryMode", "eqBypassMask"}},
        {"input", j["inputs"][3],
         {"name", "source", "sourceName", "gate", "gain", "gainDb", "polarity", "polarityName", "linkMask",
          "linkMaskNames"}},
        {"gate", j["inputs"][0]["gate"],
         {"attack", "attackMs", "release", "releaseMs", "hold", "holdMs", "threshold", "thresholdDb"}},
        {"output", j["outputs"][2],
         {"name", "matrixMask", "matrixMaskNames", "highPassFreq", "highPassFreqHz", "lowPassFreq", "lowPassFreqHz",
          "highPassType", "highPassTypeName", "lowPassType", "lowPassTypeName", "bands", "comp", "gain", "gainDb",
          "polarity", "polarityName", "delay", "delayMs", "linkMask", "linkMaskNames"}},
        {"band", j["outputs"][3]["bands"][6], {"gain", "gainDb", "freq", "freqHz", "q", "qFactor", "type", "typeName"}},
        {"comp", j["outputs"][0]["comp"],
         {"ratio", "ratioToOne", "knee", "kneeDb", "attack", "attackMs", "release", "releaseMs", "threshold",
          "thresholdDb"}},
        {"one band", BandToJson(DefaultRecord().Band(4, 0)),
         {"type", "typeName", "freq", "freqHz", "q", "qFactor", "gain", "gainDb"}},
    };
    // Whole vectors are compared, so a key that is added, dropped or moved fails as much as a
    // renamed one.
    for (const Case& c : cases) EXPECT_EQ(KeysOf(c.object), c.keys) << c.where;
    // The key lists say nothing about how long the arrays are, so the lengths are held separately.
    EXPECT_EQ(j["inputs"].size(), 4u);
    EXPECT_EQ(j["outputs"].size(), 4u);
    EXPECT_EQ(j["outputs"][1]["bands"].size(), 7u);
    EXPECT_EQ(j["peqBypassMask"].size(), 4u);
}

TEST(RecordLayoutTest, ListingLabelsInTheirOrder) {
    const std::vector<ParamLine> lines = DescribeImage(DefaultRecord());
    // One line for the preset name, 10 for each of 4 inputs and 21 for each of 4 outputs make 125.
    // Another count has to end the test here, because the loops below index without a check and
    // the subtraction for first would wrap around on a short list.
    ASSERT_EQ(lines.size(), 1u + 4 * 10 + 4 * 21);
    // The first input is spelled out whole, and InB.name after it shows where the next channel
    // starts. The labels from there up to the last output are held by the count alone.
    const Keys expected = {
        "preset.name",         "InA.name",        "InA.source",      "InA.gain",        "InA.mute",
        "InA.polarity",        "InA.gate.threshold", "InA.gate.attack", "InA.gate.hold", "InA.gate.release",
        "InA.link",            "InB.name"};
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines[k].label, expected[k]) << k;
    const Keys output = {"Out4.name", "Out4.matrix", "Out4.gain", "Out4.mute", "Out4.polarity", "Out4.delay",
                         "Out4.hpf", "Out4.lpf", "Out4.peq1", "Out4.peq2", "Out4.peq3", "Out4.peq4", "Out4.peq5",
                         "Out4.peq6", "Out4.peq7", "Out4.comp.threshold", "Out4.comp.ratio", "Out4.comp.knee",
                         "Out4.comp.attack", "Out4.comp.release", "Out4.link"};
    // The last output is located from the end: 125 - 21 = 104 is the index of Out4.name.
    const std::size_t first = lines.size() - output.size();
    for (std::size_t k = 0; k < output.size(); ++k) EXPECT_EQ(lines[first + k].label, output[k]) << k;
}

}  // namespace
}  // namespace korvade
