/*
 * Feeds JSON text as raw bytes to ParsePresetJson and expects the value nlohmann::json::parse
 * gives for the same text, or an exception. The inputs at and past each limit are built from the
 * limit's constant, while the expected messages spell out 16 and 20000, so a changed limit needs
 * its message changed here too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/PresetJsonInput.h"
#include "cli/RecordJson.h"

namespace korvade {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The JSON a preset is written as is taken whole; what no preset comes near is refused by name
// before it is built.
TEST(PresetJsonInputTest, TakesPresetsAndRefusesWhatNoPresetIs) {
    const std::string unit = UnitToJson(DefaultRecord()).dump(2);
    std::string deep, wide = "[0";
    for (int i = 0; i < kMaxPresetJsonDepth + 1; ++i) deep = "[" + deep + "]";
    // With the 0 already in wide this makes 20001 numbers for the limit of 20000, in an array one
    // level deep, so that the depth limit cannot be what refuses it.
    for (std::size_t i = 1; i < kMaxPresetJsonValues + 1; ++i) wide += ",0";
    wide += "]";
    std::string deepest;  // as deep as is taken
    for (int i = 0; i < kMaxPresetJsonDepth; ++i) deepest = "[" + deepest + "]";
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;  // nullptr: taken
    };
    const Case cases[] = {
        {"a whole unit's JSON", unit, nullptr},
        {"nested as deep as is taken", deepest, nullptr},
        {"nested one level deeper", deep, "in.json: nested deeper than 16 levels"},
        {"more values than a preset has", wide, "in.json: more than 20000 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refusal) {
            EXPECT_EQ(ParsePresetJson(Bytes(c.text), "in.json"), nlohmann::json::parse(c.text));
            continue;
        }
        try {
            ParsePresetJson(Bytes(c.text), "in.json");
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
        }
    }
    // Text cut off after a key breaks JSON itself rather than a limit, so the parser's own
    // exception comes through; a handler for std::invalid_argument does not catch it.
    EXPECT_THROW(ParsePresetJson(Bytes("{\"presetName\": "), "in.json"), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace korvade
