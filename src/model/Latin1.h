#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The unit keeps names as one byte per character, Latin-1; what users type and read is UTF-8.

namespace korvade {

// The Latin-1 bytes of UTF-8 text: nullopt when the text is no valid UTF-8 or holds a character
// Latin-1 cannot (a "€", a CJK character), so a name is refused rather than stored as mojibake.
std::optional<std::string> Latin1FromUtf8(std::string_view utf8);

// Latin-1 bytes as UTF-8 text.
std::string Utf8FromLatin1(std::string_view latin1);

// A name field as UTF-8 text for people to read: up to its first zero byte, without the blanks
// the unit pads a name with. Every text of a name (a preset's, a slot's, a channel's) goes through
// it, so a name reads the same wherever it is shown.
std::string NameUtf8(std::span<const std::uint8_t> field);
std::string NameUtf8(std::string_view field);

}  // namespace korvade
