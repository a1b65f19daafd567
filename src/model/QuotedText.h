#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace korvade {

// How a text from outside (a word of a file, a JSON key, a line that was not taken) stands in a
// message or a report: every control character (C0, DEL, C1, and bytes that are no UTF-8) written
// as \xNN, a backslash as \\, and at most `limit` bytes of it, the rest counted. No file can then
// clear the terminal, set its title, or make a one-line message a megabyte long.
std::string Printable(std::string_view text, std::size_t limit = 120);

// Printable, in single quotes: "unknown filter type 'XY'".
std::string Quoted(std::string_view text, std::size_t limit = 60);

}  // namespace korvade
