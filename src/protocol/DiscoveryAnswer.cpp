/*
 * Decides whether a received datagram answers discovery, in either of two forms. IsDiscoveryAnswer
 * tries the binary frame first and otherwise hands the bytes to IsTextAnswer, which eats the text
 * from the front with the Take helpers; each removes what it matched and leaves the text alone on
 * failure.
 */
#include "protocol/DiscoveryAnswer.h"

#include <algorithm>
#include <string_view>

#include "protocol/CommandCodes.h"
#include "protocol/Message.h"

namespace korvade {

namespace {

// Reads a decimal number of 1 to 3 digits and at most 255 from the front of `text`.
bool TakeByteNumber(std::string_view& text) {
    std::size_t digits = 0;
    int value = 0;
    // Looking as far as a fourth digit lets 1234 be refused instead of read as 123 with a 4 left
    // over.
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    text.remove_prefix(digits);
    return true;
}

bool TakeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

bool IsTextAnswer(std::string_view text) {
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) return false;
    if (!text.starts_with(kDiscoveryModelPrefix)) return false;
    // The model may hold spaces and even " ID "; the id and address come last.
    const std::size_t id = text.rfind(" ID ");
    if (id == std::string_view::npos) return false;
    std::string_view rest = text.substr(id);
    if (!TakeText(rest, " ID ") || !TakeByteNumber(rest) || !TakeText(rest, " IP ")) return false;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0 && !TakeText(rest, ".")) return false;
        if (!TakeByteNumber(rest)) return false;
    }
    return rest.empty();
}

}  // namespace

bool IsDiscoveryAnswer(std::span<const std::uint8_t> datagram) {
    // Byte 5 exists because a well-formed frame has at least 9 bytes.
    if (IsWellFormedFrame(datagram)) return datagram[5] == cmd::Discovery;
    return IsTextAnswer(std::string_view(reinterpret_cast<const char*>(datagram.data()), datagram.size()));
}

}  // namespace korvade
