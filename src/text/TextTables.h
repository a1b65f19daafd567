#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvade {

// Names of the interface languages (the values of CurrentLanguage).
namespace language {
inline constexpr std::string_view English = "English";
inline constexpr std::string_view German = "German";
inline constexpr std::string_view ChineseGB = "ChineseGB";
inline constexpr std::string_view ChineseBIG5 = "ChineseBIG5";  // named in the Language menu, has no table
}  // namespace language

// One text table: lines of text where a key line ("SID_...") is followed by its text line.
// Lines beginning with "//" are section comments; empty lines may occur.
// The table keeps views into `contents`, which must outlive it.
class TextTable {
  public:
    explicit TextTable(std::string_view contents);

    // The line after the first line equal to `key` (letter case ignored); the first line of the
    // table when no line equals `key`. A key on the last line yields an empty text.
    std::string_view Lookup(std::string_view key) const;

    // The table's lines without their line ends (LF or CR LF).
    std::span<const std::string_view> Lines() const { return lines_; }

  private:
    std::vector<std::string_view> lines_;
    std::unordered_map<std::string, std::size_t> firstIndex_;  // upper-cased line -> index of its first occurrence
};

// The compiled-in table of the language `name`; nullptr for ChineseBIG5 and for unknown names.
const TextTable* FindTextTable(std::string_view name);

// The language whose table LookupText uses; "English" at start.
std::string_view CurrentLanguage();

// Makes the language `name` current when it has a table and returns true. A language without a
// table (ChineseBIG5, unknown names) changes nothing: the previous language and table stay, false.
bool SetCurrentLanguage(std::string_view name);

// The text of `key` in the current language.
std::string_view LookupText(std::string_view key);

// The text of `key` in the language `name`, leaving the current language alone; empty for a language
// without a table.
std::string_view LookupText(std::string_view name, std::string_view key);

}  // namespace korvade
