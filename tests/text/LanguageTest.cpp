/*
 * Checks text lookup by key in the English, German and ChineseGB tables. The current language is
 * state shared by the whole program: SetCurrentLanguage changes it, and LookupText with only a key
 * reads from its table, while LookupText with a language name leaves it alone. Both fixtures
 * therefore set English again after each test.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "text/TextTables.h"

namespace korvade {
namespace {

// The first line of all three tables, which a lookup returns when the key is missing. It must
// match the tables character for character.
constexpr std::string_view kMenuComment = "//---------------------- Menu ------------------------";

// Taken before any test runs, so it shows the language of a fresh start.
const std::string languageAtStart(CurrentLanguage());

class Language : public testing::Test {
  protected:
    void TearDown() override { SetCurrentLanguage(language::English); }
};

TEST_F(Language, StartsInEnglish) {
    // Uses the saved value, since by now the current language could be English merely because
    // another test's TearDown set it.
    EXPECT_EQ(languageAtStart, "English");
    EXPECT_EQ(LookupText("SID_FILE"), "File");
}

TEST_F(Language, SwitchChangesTheTableOfLookupText) {
    ASSERT_TRUE(SetCurrentLanguage("German"));
    EXPECT_EQ(CurrentLanguage(), "German");
    EXPECT_EQ(LookupText("SID_FILE"), "Datei");
    EXPECT_EQ(LookupText("SID_PHASE_ON"), "Invertiert");

    ASSERT_TRUE(SetCurrentLanguage("ChineseGB"));
    EXPECT_EQ(CurrentLanguage(), "ChineseGB");
    EXPECT_EQ(LookupText("SID_FILE"), "文件");

    ASSERT_TRUE(SetCurrentLanguage("English"));
    EXPECT_EQ(LookupText("SID_FILE"), "File");
}

TEST_F(Language, NameWithoutTableKeepsThePreviousLanguage) {
    // German rather than English, so that a silent fall back to the default would be noticed.
    ASSERT_TRUE(SetCurrentLanguage("German"));
    // "german" fails because language names are matched with their letter case, unlike keys.
    for (std::string_view name : {"ChineseBIG5", "French", "german", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SetCurrentLanguage(name));
        EXPECT_EQ(CurrentLanguage(), "German");
        EXPECT_EQ(LookupText("SID_SAVE"), "Speichern");
    }
    EXPECT_EQ(FindTextTable("ChineseBIG5"), nullptr);
    EXPECT_EQ(LookupText("ChineseBIG5", "SID_FILE"), "");
}

TEST_F(Language, NamedLookupLeavesTheCurrentLanguageAlone) {
    ASSERT_TRUE(SetCurrentLanguage("German"));
    EXPECT_EQ(LookupText("English", "SID_OPEN"), "Open");
    EXPECT_EQ(LookupText("ChineseGB", "SID_OPEN"), "打开");
    EXPECT_EQ(CurrentLanguage(), "German");
    EXPECT_EQ(LookupText("SID_OPEN"), "Öffnen");
}

// The lookups the windows rely on, in every table.
struct LookupCase {
    std::string_view language;
    std::string_view key;
    std::string_view expected;
};

// GoogleTest finds this function by its name and argument type, so it must stay in the namespace
// of LookupCase. It makes a failed case show its language and key.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.language << " " << c.key;
}

class KnownLookup : public testing::TestWithParam<LookupCase> {
  protected:
    void TearDown() override { SetCurrentLanguage(language::English); }
};

TEST_P(KnownLookup, ThroughCurrentLanguage) {
    const LookupCase& c = GetParam();
    // Stops the case if the switch fails, as the lookup would otherwise read the previous
    // language's table.
    ASSERT_TRUE(SetCurrentLanguage(c.language));
    EXPECT_EQ(LookupText(c.key), c.expected);
}

// Each entry runs as a test of its own, with TearDown in between, so the order of the entries does
// not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnownLookup,
    testing::Values(
        // A key missing from a table yields the table's first line.
        LookupCase{"German", "SID_CHINESE_TRODITIONAL", kMenuComment},
        LookupCase{"ChineseGB", "SID_GERMAN", kMenuComment}, LookupCase{"English", "SID_NO_SUCH_KEY", kMenuComment},
        // SID_EXIT stands twice; the first entry wins.
        LookupCase{"English", "SID_EXIT", "Exit"}, LookupCase{"German", "SID_EXIT", "Beenden"},
        LookupCase{"ChineseGB", "SID_EXIT", "退出"},
        // Letter case of the key is ignored.
        LookupCase{"English", "sid_file", "File"}, LookupCase{"English", "Sid_Eq_Type3", "Low Pass"},
        LookupCase{"German", "sid_file", "Datei"}, LookupCase{"ChineseGB", "sid_file", "文件"},
        // Keys that exist only in some tables.
        LookupCase{"English", "SID_CHINESE_TRODITIONAL", "Troditional Chinese"},
        LookupCase{"German", "SID_GERMAN", "Deutsch"}, LookupCase{"ChineseGB", "SID_CHINESE_TRODITIONAL", "繁体中文"}));

}  // namespace
}  // namespace korvade
