#include "sim/UnitFrame.h"

#include <stdexcept>

namespace korvade {

namespace {
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
}  // namespace

Bytes BuildUnitFrame(std::uint8_t unitId, std::uint8_t code, std::span<const std::uint8_t> payload) {
    if (payload.size() > Message::kMaxPayload) throw std::length_error("reply payload longer than 254 bytes");
    Bytes frame;
    frame.reserve(payload.size() + Message::kFrameOverhead);
    frame.push_back(kDle);
    frame.push_back(kStx);
    frame.push_back(unitId);
    frame.push_back(0x00);
    frame.push_back(static_cast<std::uint8_t>(payload.size() + 1));
    frame.push_back(code);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(kDle);
    frame.push_back(kEtx);
    frame.push_back(XorChecksum(frame));
    return frame;
}

std::optional<EditorFrame> ParseEditorFrame(std::span<const std::uint8_t> bytes) {
    if (!IsWellFormedFrame(bytes)) return std::nullopt;
    EditorFrame frame;
    frame.destination = bytes[3];
    frame.command = bytes[5];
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
