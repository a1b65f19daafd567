/*
 * Takes a well-formed editor frame apart into destination, command and payload, and writes bytes
 * out as hex text.
 */
#include "sim/UnitFrame.h"

namespace korvade {

std::optional<EditorFrame> ParseEditorFrame(std::span<const std::uint8_t> bytes) {
    if (!IsWellFormedFrame(bytes)) return std::nullopt;
    EditorFrame frame;
    frame.destination = bytes[3];
    frame.command = bytes[5];
    // Six bytes before the payload and three after it are framing, so a 12-byte frame yields bytes
    // 6 to 8.
    frame.payload.assign(bytes.begin() + 6, bytes.end() - 3);
    return frame;
}

std::string HexLine(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!line.empty()) line.push_back(' ');
        line.push_back(kDigits[b >> 4]);
        line.push_back(kDigits[b & 0x0F]);
    }
    return line;
}

}  // namespace korvade
