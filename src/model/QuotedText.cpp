/*
 * Turns arbitrary bytes into one printable line for messages and reports. Printable walks the
 * input once and sorts each byte into plain ASCII, backslash, a UTF-8 sequence measured by
 * SequenceLength, or an escape written by AppendEscaped. Quoted wraps that result in single
 * quotes.
 */
#include "model/QuotedText.h"

#include <cstdint>
#include <cstdio>

namespace korvade {

namespace {

void AppendEscaped(std::string& out, std::uint8_t byte) {
    // Room for the backslash, the x, two hex digits and the closing NUL.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

// The length of the UTF-8 sequence that begins at `i` (0 when there is none there).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                               : 0;
    // A sequence cut off by the end of the text counts as none, so the loop below stays inside it.
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t i = 0;
    // The limit counts input bytes, not output, and is tested where a character begins, so a
    // sequence that starts below it is copied whole.
    while (i < text.size() && i < limit) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = byte >= 0x80 ? SequenceLength(text, i) : 0;
                   length > 0 && !(byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0)) {
            // A character of UTF-8 (U+0080..U+009F are the C1 controls and are escaped).
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Just one byte is consumed, so a broken sequence resynchronises at once: the bytes E2
            // 41 give \xE2 and then A.
            AppendEscaped(out, byte);
            ++i;
        }
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " bytes more)";
    return out;
}

std::string Quoted(std::string_view text, std::size_t limit) { return "'" + Printable(text, limit) + "'"; }

}  // namespace korvade
