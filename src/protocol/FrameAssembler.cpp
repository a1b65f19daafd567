#include "protocol/FrameAssembler.h"

namespace korvade {

std::optional<Bytes> FrameAssembler::Feed(std::uint8_t byte) {
    if (buffer_.empty()) {
        if (byte == 0x10) buffer_.push_back(byte);
        return std::nullopt;
    }
    if (buffer_.size() == 1) {
        // Anything between a 10 and the next 02 is skipped; the 10 stays.
        if (byte == 0x02) buffer_.push_back(byte);
        return std::nullopt;
    }
    buffer_.push_back(byte);
    if (buffer_.size() < firstCheck_ || buffer_.size() < 5) return std::nullopt;
    // ">=" rather than "==": a length byte of 0 announces 8 bytes, fewer than a packet link
    // tests for, and would otherwise swallow every following frame.
    std::size_t expected = static_cast<std::size_t>(buffer_[4]) + 8;
    if (buffer_.size() < expected) return std::nullopt;
    Bytes frame;
    frame.swap(buffer_);
    return frame;
}

}  // namespace korvade
