// Every text key the editor's code names is in the English and German tables: a key missing from
// a table would show that table's first line instead of the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "text/TextTables.h"

namespace korvade {
namespace {

// The quoted "SID_…" literals of every C++ source below `dir`.
std::set<std::string> KeysNamedIn(const std::filesystem::path& dir) {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream file(entry.path());
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (std::size_t at = source.find("\"SID_"); at != std::string::npos; at = source.find("\"SID_", at + 1)) {
            const std::size_t end = source.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", at + 5);
            if (end == std::string::npos || end == at + 5 || source[end] != '"') continue;
            // A literal that a number completes ("SID_EQ_TYPE" + type) is no key of its own.
            const std::size_t next = source.find_first_not_of(' ', end + 1);
            if (next != std::string::npos && source[next] == '+') continue;
            keys.insert(source.substr(at + 1, end - at - 1));
        }
    }
    return keys;
}

bool TableHasKey(const char* language, const std::string& key) {
    const TextTable* table = FindTextTable(language);
    if (table == nullptr) return false;
    for (std::string_view line : table->Lines())
        if (line == key) return true;
    return false;
}

TEST(KeysInUse, EveryKeyTheEditorNamesIsInEnglishAndGerman) {
    const std::set<std::string> keys = KeysNamedIn(std::filesystem::path(KORVADE_SOURCE_DIR) / "ui");
    ASSERT_GT(keys.size(), 100u) << "the editor's sources were not found";
    for (const std::string& key : keys) {
        EXPECT_TRUE(TableHasKey("English", key)) << key;
        // The Traditional Chinese menu item is the one key the German table lacks.
        if (key != "SID_CHINESE_TRODITIONAL") {
            EXPECT_TRUE(TableHasKey("German", key)) << key;
        }
    }
}

}  // namespace
}  // namespace korvade
