#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/CommandCodes.h"

namespace korvade {

// Layouts of the replies the editor understands. Each reader takes the reply's payload and
// never reads outside it; a payload too short for its layout is refused (nullopt) unless noted.

// 0x13: the model string, one character per byte.
std::string ReadModelString(std::span<const std::uint8_t> payload);

// 0x22: one status byte per user slot; 255 means the slot holds a preset. Missing bytes count as empty.
std::array<std::uint8_t, kUserSlots> ReadSlotFlags(std::span<const std::uint8_t> payload);

// 0x29: slot index and its 14-character name (a 0 byte reads as a space).
struct SlotNameReply {
    std::uint8_t index = 0;
    std::array<char, 14> name{};
};
std::optional<SlotNameReply> ReadSlotName(std::span<const std::uint8_t> payload);

// 0x2C: bytes 0..4 reserved; byte 5 lock flag; byte 6 source-switch flag (missing bytes read as 0).
struct UnitStatus {
    bool locked = false;
    std::uint8_t sourceSwitch = 0;
};
UnitStatus ReadUnitStatus(std::span<const std::uint8_t> payload);

// 0x2D: byte 0 must be 0; byte 1 is the unlock result.
std::optional<std::uint8_t> ReadUnlockResult(std::span<const std::uint8_t> payload);

// 0x24 / 0x28: block number, then the block's data bytes.
struct BlockReply {
    std::uint8_t block = 0;
    std::span<const std::uint8_t> data;
};
std::optional<BlockReply> ReadBlock(std::span<const std::uint8_t> payload);

// 0x40: eight 3-byte level readings (InA..InD, Out1..Out4) and the limiter bits of the outputs.
struct LevelReply {
    std::array<std::uint32_t, 8> level{};
    std::uint8_t limiterBits = 0;
};
inline constexpr std::size_t kLevelReplySize = 25;
std::optional<LevelReply> ReadLevels(std::span<const std::uint8_t> payload);

}  // namespace korvade
