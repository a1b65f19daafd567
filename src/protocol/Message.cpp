/*
 * Encodes and decodes the protocol's frames. BuildFrame writes markers, ids, length, code and
 * payload, then the checksum; Message::Decode reverses that and falls back to a bare command byte
 * when the markers are missing. Decode does not test the checksum, so a damaged frame can still
 * decode; IsWellFormedFrame is the strict test.
 */
#include "protocol/Message.h"

#include <stdexcept>

namespace korvade {

namespace {
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;

// The payload announced by the length byte at offset 4, cut to what the vector holds.
Bytes PayloadFrom(std::span<const std::uint8_t> bytes) {
    // Without this test the unsigned subtractions below could wrap around.
    if (bytes.size() <= 6 || bytes[4] == 0) return {};
    std::size_t announced = static_cast<std::size_t>(bytes[4]) - 1;
    std::size_t available = bytes.size() - 6;
    // A 12-byte frame with length byte 4 announces 3 bytes and has 6 available, so n is 3.
    std::size_t n = announced < available ? announced : available;
    return Bytes(bytes.begin() + 6, bytes.begin() + 6 + static_cast<std::ptrdiff_t>(n));
}
}  // namespace

std::uint8_t XorChecksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t c = 0;
    for (std::uint8_t b : bytes) c ^= b;
    return c;
}

bool IsFrame(std::span<const std::uint8_t> bytes) {
    std::size_t n = bytes.size();
    return n >= 4 && bytes[0] == kDle && bytes[1] == kStx && bytes[n - 3] == kDle && bytes[n - 2] == kEtx;
}

bool IsWellFormedFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < Message::kFrameOverhead || !IsFrame(bytes)) return false;
    // The 8 is kFrameOverhead less the code byte, which the length byte counts: a frame without
    // payload has length 1 and 9 bytes.
    if (bytes[4] == 0 || static_cast<std::size_t>(bytes[4]) + 8 != bytes.size()) return false;
    return XorChecksum(bytes) == 0;
}

Message Message::Decode(std::span<const std::uint8_t> bytes) {
    if (IsFrame(bytes) && bytes.size() >= 6) {
        return Message(bytes[2], bytes[5], PayloadFrom(bytes));
    }
    // Not a frame: the first byte stands for the command; there is no device id.
    std::uint8_t command = bytes.empty() ? 0 : bytes[0];
    return Message(kUnknownDeviceId, command, PayloadFrom(bytes));
}

Bytes BuildFrame(std::uint8_t source, std::uint8_t destination, std::uint8_t code,
                 std::span<const std::uint8_t> payload) {
    if (payload.size() > Message::kMaxPayload) throw std::length_error("frame payload longer than 254 bytes");
    Bytes frame;
    frame.reserve(payload.size() + Message::kFrameOverhead);
    frame.push_back(kDle);
    frame.push_back(kStx);
    frame.push_back(source);
    frame.push_back(destination);
    frame.push_back(static_cast<std::uint8_t>(payload.size() + 1));
    frame.push_back(code);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(kDle);
    frame.push_back(kEtx);
    // Computed before it is appended, so it covers all bytes so far: 10 02 00 01 01 13 10 03 gives
    // 12.
    frame.push_back(XorChecksum(frame));
    return frame;
}

Bytes Message::BuildFrame() const { return korvade::BuildFrame(0x00, deviceId, command, payload); }

}  // namespace korvade
