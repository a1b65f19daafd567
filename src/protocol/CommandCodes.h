#pragma once
#include <cstddef>
#include <cstdint>

namespace korvade {

// Command and reply codes of the unit protocol.
namespace cmd {
inline constexpr std::uint8_t Ack = 0x01;
inline constexpr std::uint8_t McuReset = 0x04;
inline constexpr std::uint8_t OpenLink = 0x10;
inline constexpr std::uint8_t Reject = 0x11;
inline constexpr std::uint8_t Poll = 0x12;
inline constexpr std::uint8_t Identity = 0x13;
inline constexpr std::uint8_t ActivePreset = 0x14;
inline constexpr std::uint8_t DelayUnit = 0x15;
inline constexpr std::uint8_t Discovery = 0x16;
inline constexpr std::uint8_t ReadEeprom = 0x19;
inline constexpr std::uint8_t WriteEeprom = 0x1A;
inline constexpr std::uint8_t Recall = 0x20;
inline constexpr std::uint8_t Store = 0x21;
inline constexpr std::uint8_t SlotStatus = 0x22;
inline constexpr std::uint8_t FactoryDefault = 0x23;
inline constexpr std::uint8_t SelectSlot = 0x24;  // also the reply code of a current-preset block
inline constexpr std::uint8_t Download = 0x25;
inline constexpr std::uint8_t PresetName = 0x26;
inline constexpr std::uint8_t ReadBlock = 0x27;
inline constexpr std::uint8_t ReadSlotBlock = 0x28;
inline constexpr std::uint8_t SlotName = 0x29;
inline constexpr std::uint8_t CopyChannel = 0x2A;
inline constexpr std::uint8_t Status = 0x2C;
inline constexpr std::uint8_t PassSubmit = 0x2D;
inline constexpr std::uint8_t SetLock = 0x2F;
inline constexpr std::uint8_t Comp = 0x30;
inline constexpr std::uint8_t LowPass = 0x31;
inline constexpr std::uint8_t HighPass = 0x32;
inline constexpr std::uint8_t Peq = 0x33;
inline constexpr std::uint8_t Gain = 0x34;
inline constexpr std::uint8_t Mute = 0x35;
inline constexpr std::uint8_t Polarity = 0x36;
inline constexpr std::uint8_t Delay = 0x38;
inline constexpr std::uint8_t WorkMode = 0x39;
inline constexpr std::uint8_t Matrix = 0x3A;
inline constexpr std::uint8_t LinkMask = 0x3B;
inline constexpr std::uint8_t EqBypass = 0x3C;
inline constexpr std::uint8_t ChannelName = 0x3D;
inline constexpr std::uint8_t Gate = 0x3E;
inline constexpr std::uint8_t Source = 0x3F;
inline constexpr std::uint8_t Levels = 0x40;
inline constexpr std::uint8_t MemoryMode = 0x6A;
inline constexpr std::uint8_t SetIpAddress = 0xB8;
inline constexpr std::uint8_t SetDeviceId = 0xBB;

// Reply code of one block of the current preset (answers ReadBlock).
inline constexpr std::uint8_t BlockReply = 0x24;
}  // namespace cmd

// How many leading data bytes of a command name what it sets: the channel, or the channel and the
// band of an EQ band. Two replaceable frames stand for the same setting only when their codes and
// these bytes agree; for every other command the code alone names it.
inline constexpr std::size_t TargetBytes(std::uint8_t code) {
    switch (code) {
        case cmd::Peq: return 2;
        case cmd::Comp:
        case cmd::LowPass:
        case cmd::HighPass:
        case cmd::Gain:
        case cmd::Mute:
        case cmd::Polarity:
        case cmd::Delay:
        case cmd::Matrix:
        case cmd::LinkMask:
        case cmd::EqBypass:
        case cmd::ChannelName:
        case cmd::Gate:
        case cmd::Source: return 1;
        default: return 0;
    }
}

// The unit's user preset slots U01..U30.
inline constexpr std::size_t kUserSlots = 30;

// Fixed addresses.
inline constexpr std::uint8_t kDiscoveryDeviceId = 1;
inline constexpr std::uint8_t kIpSetupDeviceId = 253;
inline constexpr std::uint8_t kRejectDeviceId = 255;

}  // namespace korvade
