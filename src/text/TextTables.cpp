/*
 * Splits the compiled-in language tables into lines and finds a text by the key line above it.
 * Each table is parsed once, on first use of any of them, and lives until the program ends, so the
 * returned views stay valid. One process-wide pointer selects the current language for the
 * one-argument LookupText; the two-argument form bypasses it.
 */
#include "text/TextTables.h"

#include <algorithm>
#include <array>

namespace korvade {

namespace embedded {
extern const std::string_view TableEnglish;
extern const std::string_view TableGerman;
extern const std::string_view TableChineseGB;
}  // namespace embedded

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    // Keys are ASCII; bytes of UTF-8 sequences are left as they are, whatever the locale.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

std::vector<std::string_view> SplitLines(std::string_view contents) {
    // Left in place, the mark would become part of the first line, and a key there would never
    // match.
    if (contents.starts_with(kUtf8Bom)) {
        contents.remove_prefix(kUtf8Bom.size());
    }
    std::vector<std::string_view> lines;
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        // Without a further line feed, end is npos and substr takes all that remains.
        std::string_view line = contents.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // "A\r\nB\n" gives the two lines A and B: a line end at the very end adds no empty line,
        // while empty lines in between are kept and hold their index.
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        contents.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

TextTable::TextTable(std::string_view contents) : lines_(SplitLines(contents)) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Text lines and comments are indexed along with the keys, as nothing here tells them
        // apart.
        firstIndex_.try_emplace(UpperAscii(lines_[i]), i);  // keeps the first of equal lines
    }
}

std::string_view TextTable::Lookup(std::string_view key) const {
    const auto found = firstIndex_.find(UpperAscii(key));
    if (found == firstIndex_.end()) {
        // An unknown key gives the first line itself, not the line after it; only a table without
        // lines gives an empty text.
        return lines_.empty() ? std::string_view{} : lines_.front();
    }
    const std::size_t textIndex = found->second + 1;
    return textIndex < lines_.size() ? lines_[textIndex] : std::string_view{};
}

namespace {

struct NamedTable {
    std::string_view name;
    const TextTable* table;
};

// The tables are function-local statics, so the pointers in the array and the span returned here
// remain valid after the call.
std::span<const NamedTable> NamedTables() {
    static const TextTable english(embedded::TableEnglish);
    static const TextTable german(embedded::TableGerman);
    static const TextTable chineseGB(embedded::TableChineseGB);
    static const std::array<NamedTable, 3> tables{{
        {language::English, &english},
        {language::German, &german},
        {language::ChineseGB, &chineseGB},
    }};
    return tables;
}

const NamedTable* FindNamedTable(std::string_view name) {
    for (const NamedTable& entry : NamedTables()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const NamedTable* current = nullptr;  // nullptr until first used: English

const NamedTable& Current() {
    if (current == nullptr) {
        // English is in the array above, so the result is not null and Current can dereference it.
        current = FindNamedTable(language::English);
    }
    return *current;
}

}  // namespace

const TextTable* FindTextTable(std::string_view name) {
    const NamedTable* entry = FindNamedTable(name);
    return entry == nullptr ? nullptr : entry->table;
}

std::string_view CurrentLanguage() {
    return Current().name;
}

bool SetCurrentLanguage(std::string_view name) {
    const NamedTable* entry = FindNamedTable(name);
    if (entry == nullptr) {
        return false;
    }
    // Views handed out earlier still point into the previous language's table; callers have to
    // look texts up again to see the change.
    current = entry;
    return true;
}

std::string_view LookupText(std::string_view key) {
    return Current().table->Lookup(key);
}

// The two misses differ: a language without a table gives an empty text, an unknown key gives the
// table's first line.
std::string_view LookupText(std::string_view name, std::string_view key) {
    const TextTable* table = FindTextTable(name);
    return table == nullptr ? std::string_view{} : table->Lookup(key);
}

}  // namespace korvade
