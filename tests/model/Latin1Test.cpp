#include <gtest/gtest.h>

#include <string>

#include "model/Latin1.h"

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

}  // namespace
}  // namespace korvade
