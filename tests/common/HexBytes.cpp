/*
 * Converts between hex text and bytes, and picks command bytes out of journal lines by fixed
 * position, which relies on the two digits and one space per byte that HexText writes.
 */
#include "common/HexBytes.h"

#include <cctype>
#include <stdexcept>

namespace korvade::test {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes Hex(std::string_view text) {
    Bytes out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const int high = DigitValue(text[i]);
        const int low = i + 1 < text.size() ? DigitValue(text[i + 1]) : -1;
        // A pair must end at white space or the end of the text, so "1002" throws instead of
        // giving two bytes; a lone last digit throws because low is -1.
        const bool ends = i + 2 >= text.size() || std::isspace(static_cast<unsigned char>(text[i + 2]));
        if (high < 0 || low < 0 || !ends) throw std::invalid_argument("not hex bytes: \"" + std::string(text) + "\"");
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::string HexText(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string CommandOf(std::string_view line) {
    // Byte k starts at 3k: "10 02 00 01 04 34" has the command at 15.
    return line.size() >= 17 ? std::string(line.substr(15, 2)) : std::string();
}

std::vector<std::string> CommandsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> codes;
    codes.reserve(lines.size());
    // A short line still adds an empty string, so result indexes match those of lines.
    for (const std::string& line : lines) codes.push_back(CommandOf(line));
    return codes;
}

}  // namespace korvade::test
