#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvade {

using Bytes = std::vector<std::uint8_t>;

// One command or reply: device id, command code and payload.
//
// Frame on the wire (no byte stuffing; boundaries come from the length byte):
//   10 02 src dst len cmd payload... 10 03 xor
// where len = payload size + 1 and xor covers every byte before it.
class Message {
public:
    // Device id given to a decoded vector that is not a frame (it carries no id).
    static constexpr std::uint8_t kUnknownDeviceId = 0;
    static constexpr std::size_t kMaxPayload = 254;
    static constexpr std::size_t kFrameOverhead = 9;

    Message(std::uint8_t id, std::uint8_t code) : deviceId(id), command(code) {}
    Message(std::uint8_t id, std::uint8_t code, Bytes payloadBytes)
        : deviceId(id), command(code), payload(std::move(payloadBytes)) {}

    // Decodes received bytes. Never reads outside `bytes`, whatever their length.
    static Message Decode(std::span<const std::uint8_t> bytes);

    // Encodes the frame. The payload must not exceed kMaxPayload bytes.
    Bytes BuildFrame() const;

    std::uint8_t deviceId;
    std::uint8_t command;
    Bytes payload;

protected:
    void AppendByte(std::uint8_t b) { payload.push_back(b); }
    void AppendWord(std::uint16_t w) {
        payload.push_back(static_cast<std::uint8_t>(w & 0xFF));
        payload.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    void AppendBytes(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) payload.push_back(b);
    }
};

// The frame of one command or reply: 10 02 source destination len code payload... 10 03 xor. The
// editor sends from 0 to the unit's id; a unit answers from its id to 0. Throws std::length_error
// for a payload longer than Message::kMaxPayload.
Bytes BuildFrame(std::uint8_t source, std::uint8_t destination, std::uint8_t code,
                 std::span<const std::uint8_t> payload);

// A frame as the unit sends it: its own id in the source byte, 0 in the destination byte.
inline Bytes BuildUnitFrame(std::uint8_t unitId, std::uint8_t code, std::span<const std::uint8_t> payload = {}) {
    return BuildFrame(unitId, 0x00, code, payload);
}

// True when `bytes` has the frame markers at both ends (the decoder's frame test).
bool IsFrame(std::span<const std::uint8_t> bytes);

// True when `bytes` is one whole frame as a unit builds it: the markers at both ends, a length byte
// of at least 1 that matches the size, and a checksum that makes the XOR of all bytes 0. The links
// do not demand this of what they hand on; it tells the unit's protocol from stray data.
bool IsWellFormedFrame(std::span<const std::uint8_t> bytes);

// XOR of all bytes.
std::uint8_t XorChecksum(std::span<const std::uint8_t> bytes);

}  // namespace korvade
