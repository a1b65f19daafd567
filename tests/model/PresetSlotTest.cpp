/*
 * Pins the two-way mapping between slot numbers and labels: 0 is F00, the user slots run from U01
 * to U30, and the parser answers -1 for text it refuses.
 */
#include "model/PresetSlot.h"

#include <gtest/gtest.h>

namespace korvade {
namespace {

TEST(PresetSlotTest, LabelsOfTheFactoryAndUserSlots) {
    struct Case {
        int number;
        const char* label;
    };
    for (const Case& c : {Case{0, "F00"}, {1, "U01"}, {5, "U05"}, {10, "U10"}, {30, "U30"}}) {
        EXPECT_EQ(PresetSlotLabel(c.number), c.label) << c.number;
        EXPECT_EQ(ParsePresetSlot(c.label), c.number) << c.label;
    }
}

TEST(PresetSlotTest, ParsingTakesEitherCaseAndBareNumbersOnly) {
    struct Case {
        const char* text;
        int number;
    };
    // Bare 17 passes, but after a letter two digits are needed, so U1 fails.
    for (const Case& c : {Case{"F00", 0}, {"f00", 0}, {"0", 0}, {"u30", 30}, {"17", 17}, {"U31", -1}, {"31", -1},
                          {"F01", -1}, {"U00", -1}, {"U1", -1}, {"x", -1}, {"", -1}}) {
        EXPECT_EQ(ParsePresetSlot(c.text), c.number) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace korvade
