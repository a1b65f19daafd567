// Guards the compiled-in tables: their shape, their keys and the exact English texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextTables.h"

namespace korvade {
namespace {

// Compared whole with the first line of a table, so one dash more or less fails the test.
constexpr std::string_view kMenuComment = "//---------------------- Menu ------------------------";
// The editor's own texts follow the documented entries under this comment.
constexpr std::string_view kEditorComment = "//---------------------- Editor ------------------------";
// SID_EXIT stands twice before the editor's section and counts twice here.
constexpr std::size_t kDocumentedEntries = 141;

// Both views point into the table's own storage and copy nothing, so an Entry is usable only as
// long as the table's text lives.
struct Entry {
    std::string_view key;
    std::string_view text;
};

// A text that itself began with two slashes would count as a comment too; ReadEntries reports such
// a line when it follows a key.
bool IsComment(std::string_view line) {
    return line.starts_with("//");
}

// The size test refuses a bare "SID_": std::all_of is true for an empty range and would let it
// pass. Lower case is refused as well, so "SID_Exit" is no key.
bool IsKey(std::string_view line) {
    return line.size() > 4 && line.starts_with("SID_") && std::all_of(line.begin() + 4, line.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// Walks from lead byte to lead byte. For the arrow E2 86 90 the lead E2 asks for two more bytes,
// 86 and 90 both lie in 80 to BF, and i moves on by 3. An empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        if (lead < 0x80) {
            follow = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
        } else {
            // Ends up here with 80 to BF, a continuation byte without a lead; with C0 and C1,
            // which could only spell ASCII in two bytes; and with F5 upwards, beyond the last code
            // point.
            return false;
        }
        // Keeps the reads below inside the text. With only E2 86 left, follow is 2 but a single
        // byte remains after the lead. The subtraction cannot wrap, because i is less than the
        // size here.
        if (follow > text.size() - i - 1) {
            return false;
        }
        for (std::size_t k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += follow + 1;
    }
    return true;
}

// Reads a table as key/text pairs; every fault of shape is reported as a test failure.
std::vector<Entry> ReadEntries(std::string_view language) {
    const TextTable* table = FindTextTable(language);
    // EXPECT with a return of its own, since gtest's ASSERT macros work only in functions that
    // return void.
    EXPECT_NE(table, nullptr);
    if (table == nullptr) {
        return {};
    }
    const auto lines = table->Lines();
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        EXPECT_TRUE(IsValidUtf8(line)) << language << " line " << i + 1 << " is not UTF-8";
        if (line.empty() || IsComment(line)) {
            continue;
        }
        if (!IsKey(line)) {
            ADD_FAILURE() << language << " line " << i + 1 << " is neither a key, a comment nor empty: " << line;
            // Reading goes on with the next line, so one stray line does not hide faults further
            // down.
            continue;
        }
        if (i + 1 == lines.size()) {
            ADD_FAILURE() << language << " key " << line << " has no text line";
            // Stops before lines[i + 1] would be read past the end.
            break;
        }
        const std::string_view text = lines[i + 1];
        // Not fatal: the pair is stored even so. In SID_A, SID_B, Beta the second key is taken as
        // the text of the first, and Beta is then reported as a stray line.
        EXPECT_FALSE(text.empty() || IsKey(text) || IsComment(text))
            << language << " key " << line << " is followed by '" << text << "' instead of a text";
        EXPECT_TRUE(IsValidUtf8(text)) << language << " text of " << line << " is not UTF-8";
        entries.push_back({line, text});
        // Together with the loop's own step this passes over the text, which must not be judged as
        // a key.
        ++i;
    }
    return entries;
}

// Keeps table order and repeated keys; the comparisons of order and of the double SID_EXIT depend
// on both.
std::vector<std::string_view> KeysOf(const std::vector<Entry>& entries) {
    std::vector<std::string_view> keys;
    for (const Entry& e : entries) {
        keys.push_back(e.key);
    }
    return keys;
}

// Takes the list by value, so the caller's stays whole. A key that is not in it leaves the result
// unchanged.
std::vector<std::string_view> Without(std::vector<std::string_view> keys, std::string_view key) {
    std::erase(keys, key);
    return keys;
}

// length[i][j] holds the answer for the first i keys of a and the first j of b. Row 0 and column 0
// stay 0, which is why both loops start at 1. For A B C against B C A the result is 2: one key has
// moved.
std::size_t LongestCommonSubsequence(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    std::vector<std::vector<std::size_t>> length(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            length[i][j] =
                a[i - 1] == b[j - 1] ? length[i - 1][j - 1] + 1 : std::max(length[i - 1][j], length[i][j - 1]);
        }
    }
    return length[a.size()][b.size()];
}

// Counts only the plain blank: 4 for "    Name", 0 for an empty text, and the full length for a
// text made of blanks alone.
std::size_t LeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? text.size() : first;
}

// The parameter is the language name under which the table is looked up.
class TableData : public testing::TestWithParam<std::string_view> {};

TEST_P(TableData, IsKeyTextPairsOpenedByTheMenuComment) {
    const TextTable* table = FindTextTable(GetParam());
    ASSERT_NE(table, nullptr);
    // Must hold before front() is called, which has no defined result on an empty list.
    ASSERT_FALSE(table->Lines().empty());
    EXPECT_EQ(table->Lines().front(), kMenuComment);
    // The shape itself is checked inside ReadEntries, whose failures count against this test; the
    // result need only hold something.
    EXPECT_FALSE(ReadEntries(GetParam()).empty());
}

TEST_P(TableData, LookupFindsEveryEntryAndFirstOfEqualKeys) {
    const std::vector<Entry> entries = ReadEntries(GetParam());
    std::map<std::string_view, std::string_view> firstText;
    for (const Entry& e : entries) {
        // try_emplace leaves an existing key alone, so the first text stays. For the English
        // SID_EXIT the lookup must therefore give "Exit" and not "Information".
        firstText.try_emplace(e.key, e.text);
    }
    for (const auto& [key, text] : firstText) {
        EXPECT_EQ(LookupText(GetParam(), key), text) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TableData, testing::Values("English", "German", "ChineseGB"));

// The keys of the documented entries: those before the editor's own section.
std::vector<std::string_view> DocumentedKeys(std::string_view language) {
    const TextTable* table = FindTextTable(language);
    if (table == nullptr) return {};
    const auto lines = table->Lines();
    // Without the editor comment find returns the end and the whole table counts as documented;
    // the English test then fails, as it wants more keys in total than documented ones.
    const auto editor = std::find(lines.begin(), lines.end(), kEditorComment);
    std::vector<std::string_view> keys;
    for (auto line = lines.begin(); line != editor; ++line)
        if (IsKey(*line)) keys.push_back(*line);
    return keys;
}

TEST(TableKeys, EnglishHasEveryEntryWithExitTwiceThenTheEditorsOwn) {
    const std::vector<std::string_view> documented = DocumentedKeys("English");
    EXPECT_EQ(documented.size(), kDocumentedEntries);
    // Guards front(), back() and index 6 below.
    ASSERT_GE(documented.size(), 7u);
    EXPECT_EQ(documented.front(), "SID_FILE");
    EXPECT_EQ(documented[6], "SID_EXIT");
    EXPECT_EQ(documented.back(), "SID_FACTORY_DEFAULT");
    // The editor's own keys follow, and none of them repeats a key before it.
    const std::vector<std::string_view> keys = KeysOf(ReadEntries("English"));
    EXPECT_GT(keys.size(), documented.size());
    for (std::string_view key : keys) {
        // Counts over the whole table, so a key of the editor's own that repeats a documented one
        // fails at both places.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), key == "SID_EXIT" ? 2 : 1) << key;
    }
}

TEST(TableKeys, GermanHasTheEnglishKeysInOrderWithoutTraditionalChinese) {
    const std::vector<std::string_view> english = KeysOf(ReadEntries("English"));
    // Compares order and repeats at once, so SID_EXIT has to stand twice in German too.
    EXPECT_EQ(KeysOf(ReadEntries("German")), Without(english, "SID_CHINESE_TRODITIONAL"));
}

TEST(TableKeys, ChineseHasTheEnglishKeysWithoutGermanAtMostThreeMoved) {
    const std::vector<std::string_view> expected = Without(KeysOf(ReadEntries("English")), "SID_GERMAN");
    const std::vector<std::string_view> chinese = KeysOf(ReadEntries("ChineseGB"));

    std::vector<std::string_view> sortedExpected = expected;
    std::vector<std::string_view> sortedChinese = chinese;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    std::sort(sortedChinese.begin(), sortedChinese.end());
    // Sorted copies show that the same keys occur equally often; the unsorted lists are still
    // needed for the order below.
    EXPECT_EQ(sortedChinese, sortedExpected);

    // Each moved key shortens the common subsequence by at most one, so 150 keys would need 147 in
    // common order. The 3 is added on the left because an unsigned subtraction could wrap for a
    // short list.
    EXPECT_GE(LongestCommonSubsequence(chinese, expected) + 3, expected.size());
}

TEST(TableKeys, TranslationsKeepTheLeadingBlanksOfTheEnglish) {
    std::map<std::string_view, std::string_view> english;
    for (const Entry& e : ReadEntries("English")) {
        english.try_emplace(e.key, e.text);
    }
    for (std::string_view language : {"German", "ChineseGB"}) {
        for (const Entry& e : ReadEntries(language)) {
            // A repeated key is measured against its first English text. A key unknown in English
            // gets an empty text here, which counts as 0 blanks.
            EXPECT_EQ(LeadingBlanks(e.text), LeadingBlanks(english[e.key])) << language << " " << e.key;
        }
    }
}

// English texts whose exact bytes are easy to lose: leading blanks, runs of blanks, arrows and
// full-width signs, odd spellings kept as they are shown.
struct EnglishCase {
    std::string_view key;
    std::string_view text;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of EnglishCase;
// without it a failure would show the case as raw bytes.
void PrintTo(const EnglishCase& c, std::ostream* os) {
    *os << c.key;
}

class EnglishText : public testing::TestWithParam<EnglishCase> {};

TEST_P(EnglishText, IsExact) {
    EXPECT_EQ(LookupText("English", GetParam().key), GetParam().text);
}

// The compiler must keep this source as UTF-8, or the arrows would not match the table's bytes.
// The two adjacent literals of SID_EQ_PARAM_TITLE form one text, and the blanks at the seam belong
// to it.
INSTANTIATE_TEST_SUITE_P(
    Tricky, EnglishText,
    testing::Values(EnglishCase{"SID_PARAM_KEY", "Frequency  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )"},
                    EnglishCase{"SID_EQ_PARAM_TITLE",
                                " PEQ       Frequency              Q                    Gain                 Type"
                                "                Bypass"},
                    EnglishCase{"SID_INPUT_ID", " Input ID Number"}, EnglishCase{"SID_IP_ADDRESS", " Input IP Address"},
                    EnglishCase{"SID_NUMBER", "  Number"}, EnglishCase{"SID_NAME", "    Name"},
                    EnglishCase{"SID_IP_NUMBER", "Number :"}, EnglishCase{"SID_PEQRST_RESET", "Really RESET EQ ?"},
                    EnglishCase{"SID_CHINESE_TRODITIONAL", "Troditional Chinese"},
                    EnglishCase{"SID_SET_NETWORK", "Setting ID"}, EnglishCase{"SID_LOCK_SETUP", "Lock"},
                    EnglishCase{"SID_ONLINE", "OnLine"},
                    EnglishCase{"SID_UPLOAD_PARAMETER", "Uploading parameters, please wait..."},
                    EnglishCase{"SID_INFO_NO_SAVE_EXIST", "No Saving Preset Exists !!"},
                    EnglishCase{"SID_FACTORY_DEFAULT", "Really reset to Factory Default?"}));

// A lookup reaches only the first of two equal keys, so the second text is checked by reading the
// entries in table order.
TEST(EnglishText, SecondExitEntryIsInformation) {
    const std::vector<Entry> entries = ReadEntries("English");
    std::vector<std::string_view> exitTexts;
    for (const Entry& e : entries) {
        if (e.key == "SID_EXIT") {
            exitTexts.push_back(e.text);
        }
    }
    EXPECT_EQ(exitTexts, (std::vector<std::string_view>{"Exit", "Information"}));
}

}  // namespace
}  // namespace korvade
