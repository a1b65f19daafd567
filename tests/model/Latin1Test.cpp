#include <gtest/gtest.h>

#include <string>

#include "model/Latin1.h"
#include "model/PresetRecord.h"

namespace korvade {
namespace {

// A name reads the same wherever it is shown: up to its first zero byte, without the blanks the
// unit pads it with, Latin-1 as UTF-8; blanks in front belong to the name.
TEST(Latin1Test, NamesReadWithoutTheirPadding) {
    struct Case {
        std::string field;
        std::string text;
    };
    const Case cases[] = {
        {std::string("Live\0\0\0\0", 8), "Live"},
        {"Sub     ", "Sub"},
        {std::string("  Mid \0 xy", 10), "  Mid"},
        {"\xE9t\xE9 2026    ", "\xC3\xA9t\xC3\xA9 2026"},
        {"        ", ""},
        {std::string(8, '\0'), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NameUtf8(std::string_view(c.field)), c.text) << c.field;
}

// Where a name ends, for every front end: at its first zero byte; the blanks a preset name is padded
// with are part of its text, and a name filling its field has no terminator.
TEST(Latin1Test, NameTextEndsAtTheFirstZeroByte) {
    struct Case {
        std::string field;
        std::string text;
    };
    const Case cases[] = {
        {std::string("Kick\0\0\0\0", 8), "Kick"},
        {std::string("Ab\0Cd\0\0\0", 8), "Ab"},
        {"Default Preset", "Default Preset"},
        {"Live          ", "Live          "},
        {std::string("\0Hidden\0", 8), ""},
        {"Out12345", "Out12345"},
        {"\xE9t\xE9\0", "\xE9t\xE9"},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.field.data());
        EXPECT_EQ(NameText(std::span(bytes, c.field.size())), c.text) << c.field;
    }
}

}  // namespace
}  // namespace korvade
