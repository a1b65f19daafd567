#include <gtest/gtest.h>

#include "model/QuotedText.h"

namespace korvade {
namespace {

// What a file may hold, and how a message shows it: readable text as it is, controls escaped, a
// long word cut with the rest counted.
TEST(QuotedTextTest, ControlsAreEscapedAndLongTextsShortened) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "PK", "'PK'"},
        {"German", "Glättung", "'Glättung'"},
        {"terminal title", "\x1B]0;owned\x07", "'\\x1B]0;owned\\x07'"},
        {"clear screen", "\x1B[2J", "'\\x1B[2J'"},
        {"carriage return", "ok\rfake", "'ok\\x0Dfake'"},
        {"DEL", "a\x7F", "'a\\x7F'"},
        {"C1 CSI in UTF-8", "a\xC2\x9B" "2J", "'a\\xC2\\x9B2J'"},
        {"a raw 8-bit CSI", "a\x9B" "2J", "'a\\x9B2J'"},
        {"no-break space stays", "a\xC2\xA0" "b", "'a\xC2\xA0" "b'"},
        {"a cut sequence", "a\xC3", "'a\\xC3'"},
        {"a backslash", "C:\\eq", "'C:\\\\eq'"},
        {"a NUL", std::string("a\0b", 3), "'a\\x00b'"},
        {"long", std::string(1000000, 'x'), "'" + std::string(60, 'x') + "... (999940 bytes more)'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.shown) << c.name;
    EXPECT_EQ(Printable("line 3: Include: x"), "line 3: Include: x");
}

}  // namespace
}  // namespace korvade
