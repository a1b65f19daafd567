#pragma once
// Bytes written as hex text, as the tests and the unit's journal show frames. Needs no Qt.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Message.h"

namespace korvade::test {

// "10 02 00 01" (pairs of hex digits, upper or lower case, separated by any white space) as bytes.
// Throws std::invalid_argument for anything else, so that a typo in a test fails loudly.
Bytes Hex(std::string_view text);

// Bytes as upper-case hex pairs separated by single spaces, the form of a journal line.
std::string HexText(const Bytes& bytes);

// The command byte (the sixth) of a frame written as a journal line: "10 02 00 01 04 34 ..." gives
// "34"; an empty string for a line too short to have one.
std::string CommandOf(std::string_view line);

// The command byte of every line.
std::vector<std::string> CommandsOf(const std::vector<std::string>& lines);

}  // namespace korvade::test
