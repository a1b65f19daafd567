/*
 * Pins down how a table is split into lines and how a key is looked up in it, using small texts
 * written in the cases themselves. Each case builds a fresh table and makes one lookup: the line
 * after the first matching key is the answer, an unknown key gives the first line, and a key with
 * nothing after it gives an empty text. A separate test looks at the split lines directly.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextTables.h"

namespace korvade {
namespace {

// Parsing and lookup of one table, independent of the compiled-in data.
struct TableCase {
    const char* name;
    std::string_view contents;
    std::string_view key;
    std::string_view expected;
};

// Makes gtest show a failing case by its name instead of the bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class TextTableLookup : public testing::TestWithParam<TableCase> {};

TEST_P(TextTableLookup, FindsTheTextAfterTheKey) {
    const TableCase& c = GetParam();
    const TextTable table(c.contents);
    EXPECT_EQ(table.Lookup(c.key), c.expected);
}

// In PrefixIsNoMatch, SID_A has to pass over the line SID_AB and find "Short". The lambda turns
// the names into test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableLookup,
    testing::Values(
        TableCase{"LfLineEnds", "//head\nSID_A\nAlpha\nSID_B\nBeta\n", "SID_B", "Beta"},
        TableCase{"CrLfLineEnds", "//head\r\nSID_A\r\nAlpha\r\nSID_B\r\nBeta\r\n", "SID_A", "Alpha"},
        TableCase{"CrLfFirstLineOfMissingKey", "//head\r\nSID_A\r\nAlpha\r\n", "SID_Z", "//head"},
        TableCase{"LastLineWithoutLineEnd", "//head\nSID_A\nAlpha", "SID_A", "Alpha"},
        TableCase{"MissingKeyYieldsFirstLine", "//head\nSID_A\nAlpha\n", "SID_B", "//head"},
        TableCase{"KeyCaseIgnored", "//head\nSID_A\nAlpha\n", "sid_a", "Alpha"},
        TableCase{"FirstOfTwoEqualKeysWins", "//head\nSID_A\nFirst\nSID_A\nSecond\n", "SID_A", "First"},
        TableCase{"FirstWinsAcrossCase", "//head\nsid_a\nFirst\nSID_A\nSecond\n", "SID_A", "First"},
        TableCase{"PrefixIsNoMatch", "//head\nSID_AB\nLong\nSID_A\nShort\n", "SID_A", "Short"},
        TableCase{"LongerKeyIsNoMatch", "//head\nSID_A\nShort\n", "SID_AB", "//head"},
        TableCase{"BlanksAndEmptyLinesKept", "//head\n\nSID_A\n  two  blanks \n", "SID_A", "  two  blanks "},
        TableCase{"EmptyTextLine", "//head\nSID_A\n\nSID_B\nBeta\n", "SID_A", ""},
        TableCase{"KeyOnLastLine", "//head\nSID_A", "SID_A", ""},
        TableCase{"ByteOrderMarkNotPartOfFirstLine", "\xEF\xBB\xBF//head\nSID_A\nAlpha\n", "SID_X", "//head"},
        TableCase{"Utf8TextUnchanged", "//head\nSID_A\n\xC3\xB6\xE2\x86\x90\n", "SID_A", "\xC3\xB6\xE2\x86\x90"},
        TableCase{"EmptyTable", "", "SID_A", ""}),
    [](const testing::TestParamInfo<TableCase>& param) { return std::string(param.param.name); });

// Mixes both kinds of line end in one text: the doubled CR LF must leave exactly one empty line,
// and the last line counts without an end.
TEST(TextTable, LinesHaveNoLineEnds) {
    const TextTable table("//head\r\nSID_A\nAlpha\r\n\r\nSID_B\nBeta");
    const std::vector<std::string_view> expected{"//head", "SID_A", "Alpha", "", "SID_B", "Beta"};
    EXPECT_EQ(std::vector<std::string_view>(table.Lines().begin(), table.Lines().end()), expected);
}

}  // namespace
}  // namespace korvade
