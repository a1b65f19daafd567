/*
 * Turns reply payloads into values by fixed byte offsets. Each reader that indexes checks the size
 * first; a short payload is then either filled up with defaults or refused, depending on the
 * layout.
 */
#include "protocol/Replies.h"

namespace korvade {

std::string ReadModelString(std::span<const std::uint8_t> payload) {
    return std::string(payload.begin(), payload.end());
}

std::array<std::uint8_t, kUserSlots> ReadSlotFlags(std::span<const std::uint8_t> payload) {
    std::array<std::uint8_t, kUserSlots> flags{};
    for (std::size_t i = 0; i < kUserSlots && i < payload.size(); ++i) flags[i] = payload[i] == 255 ? 1 : 0;
    return flags;
}

std::optional<SlotNameReply> ReadSlotName(std::span<const std::uint8_t> payload) {
    if (payload.empty()) return std::nullopt;
    SlotNameReply reply;
    reply.index = payload[0];
    for (std::size_t i = 0; i < reply.name.size(); ++i) {
        // The + 1 skips the index byte; positions past a short payload count as 0 and so become
        // spaces.
        std::uint8_t b = i + 1 < payload.size() ? payload[i + 1] : 0;
        reply.name[i] = b == 0 ? ' ' : static_cast<char>(b);
    }
    return reply;
}

UnitStatus ReadUnitStatus(std::span<const std::uint8_t> payload) {
    UnitStatus status;
    status.locked = payload.size() > 5 && payload[5] != 0;
    status.sourceSwitch = payload.size() > 6 ? payload[6] : 0;
    return status;
}

std::optional<std::uint8_t> ReadUnlockResult(std::span<const std::uint8_t> payload) {
    if (payload.size() < 2 || payload[0] != 0) return std::nullopt;
    return payload[1];
}

std::optional<BlockReply> ReadBlock(std::span<const std::uint8_t> payload) {
    if (payload.empty()) return std::nullopt;
    // The data is a view into the caller's payload, which must outlive the reply; a one-byte
    // payload gives empty data.
    return BlockReply{payload[0], payload.subspan(1)};
}

std::optional<LevelReply> ReadLevels(std::span<const std::uint8_t> payload) {
    if (payload.size() < kLevelReplySize) return std::nullopt;
    LevelReply reply;
    for (std::size_t k = 0; k < 8; ++k) {
        std::uint8_t b0 = payload[3 * k], b1 = payload[3 * k + 1], b2 = payload[3 * k + 2];
        if (b0 == 255 && b1 == 255 && b2 == 255) continue;  // no reading
        // The second byte is the highest: 12 34 56 becomes 0x34125600. Widening first keeps the
        // shift by 24 out of int's sign bit.
        reply.level[k] = (std::uint32_t{b1} << 24) | (std::uint32_t{b0} << 16) | (std::uint32_t{b2} << 8);
    }
    reply.limiterBits = payload[24];
    return reply;
}

}  // namespace korvade
