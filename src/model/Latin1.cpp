#include "model/Latin1.h"

#include <algorithm>

#include "model/PresetRecord.h"
#include "model/QuotedText.h"

namespace korvade {

std::optional<std::string> Latin1FromUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Two-byte sequences from C2 80 to C3 BF are U+0080..U+00FF, the whole upper half of
        // Latin-1; anything else is either beyond it or no UTF-8 at all.
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        out.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
        ++i;
    }
    return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string out;
    for (char ch : latin1) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string NameUtf8(std::string_view field) {
    return NameUtf8(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(field.data()), field.size()));
}

std::string NameUtf8(std::span<const std::uint8_t> field) {
    const std::string text = NameText(field);
    std::string_view name = text;
    const std::size_t last = name.find_last_not_of(' ');
    name = last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
    // A name with a control character (a file may hold one) is shown with it escaped, so that
    // printing it cannot drive the terminal.
    const bool controls = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
    });
    return controls ? Printable(Utf8FromLatin1(name)) : Utf8FromLatin1(name);
}

}  // namespace korvade
