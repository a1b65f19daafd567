#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/Message.h"

namespace korvade {

// Cuts a received byte stream into frames by their length byte.
//
// A frame starts at 10 02; bytes before it are skipped. From the first byte at which the link
// tests completeness (the fifth on serial, the ninth on USB and network), the frame is complete
// once the buffer holds length byte + 8 bytes. Checksum and trailer are not checked here.
class FrameAssembler {
public:
    static constexpr std::size_t kSerialFirstCheck = 5;
    static constexpr std::size_t kPacketFirstCheck = 9;

    explicit FrameAssembler(std::size_t firstCheck) : firstCheck_(firstCheck) {}

    // Takes one byte; returns the frame it completes, if any (and starts over empty).
    std::optional<Bytes> Feed(std::uint8_t byte);

    void Clear() { buffer_.clear(); }
    std::size_t Buffered() const { return buffer_.size(); }

private:
    std::size_t firstCheck_;
    Bytes buffer_;
};

}  // namespace korvade
