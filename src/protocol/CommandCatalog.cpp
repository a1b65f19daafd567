/*
 * Holds a fixed, read-only description of the unit protocol and hands it out whole through one
 * function. The table is text for display: the frames themselves are built by the classes in
 * Commands.h, which do not consult it, so a change to a payload there has to be repeated here by
 * hand. Codes come from CommandCodes.h, so a renumbered code follows by itself in the code column,
 * but the hexadecimal numbers inside the answer texts are plain strings and do not.
 */
#include "protocol/CommandCatalog.h"

#include <array>

#include "protocol/CommandCodes.h"

namespace korvade {

namespace {

using D = CatalogEntry::Direction;

// The array's size is deduced, so a new row needs no count changed, only its place in code order
// within its direction. A code alone does not identify a row: 0x24 selects a slot when sent but
// carries a current-preset block when received. The answer texts point both ways and must agree; a
// command answered by 0x01 also appears in the Acknowledge row. "Slot" and "slot index" differ:
// UnitTransfer selects U07 for reading with 7 but writes its blocks with index 6.
constexpr std::array kCatalog{
    CatalogEntry{cmd::McuReset, D::ToUnit, "MCU reset", "none", ""},
    CatalogEntry{cmd::OpenLink, D::ToUnit, "Open link", "none", "0x10"},
    CatalogEntry{cmd::Reject, D::ToUnit, "Reject unit (to id 255)", "none", ""},
    CatalogEntry{cmd::Poll, D::ToUnit, "Keep-alive poll", "none", "any frame"},
    CatalogEntry{cmd::Identity, D::ToUnit, "Identity", "none", "0x13"},
    CatalogEntry{cmd::ActivePreset, D::ToUnit, "Active preset", "none", "0x14"},
    CatalogEntry{cmd::DelayUnit, D::ToUnit, "Delay unit", "unit (0..2)", ""},
    CatalogEntry{cmd::Discovery, D::ToUnit, "Discovery (multicast, to id 1)", "none", "a datagram from each unit"},
    CatalogEntry{cmd::ReadEeprom, D::ToUnit, "Read unit memory", "address (u16), count", "0x19"},
    CatalogEntry{cmd::WriteEeprom, D::ToUnit, "Write unit memory", "address (u16), count, count data bytes", "0x01"},
    CatalogEntry{cmd::Recall, D::ToUnit, "Recall slot", "slot", "0x01"},
    CatalogEntry{cmd::Store, D::ToUnit, "Store slot", "slot", "0x01"},
    CatalogEntry{cmd::SlotStatus, D::ToUnit, "Slot status", "none", "0x22"},
    CatalogEntry{cmd::FactoryDefault, D::ToUnit, "Factory default", "none", "0x01"},
    CatalogEntry{cmd::SelectSlot, D::ToUnit, "Select slot for reading", "slot", "0x01"},
    CatalogEntry{cmd::Download, D::ToUnit, "Write slot block", "block, slot index (0..29), 50 data bytes (19 in the last)",
                 "0x25"},
    CatalogEntry{cmd::PresetName, D::ToUnit, "Preset name", "14 name bytes", "0x01"},
    CatalogEntry{cmd::ReadBlock, D::ToUnit, "Read current block", "block (0..8)", "0x24"},
    CatalogEntry{cmd::ReadSlotBlock, D::ToUnit, "Read selected slot's block", "block (0..8)", "0x28"},
    CatalogEntry{cmd::SlotName, D::ToUnit, "Slot name", "slot index (0..29)", "0x29"},
    CatalogEntry{cmd::CopyChannel, D::ToUnit, "Copy channel", "source channel, destination channel", "0x01"},
    CatalogEntry{cmd::Status, D::ToUnit, "Status", "none", "0x2C"},
    CatalogEntry{cmd::PassSubmit, D::ToUnit, "Unlock", "0, 4 code bytes", "0x2D"},
    CatalogEntry{cmd::SetLock, D::ToUnit, "Lock", "4 code bytes", ""},
    CatalogEntry{cmd::Comp, D::ToUnit, "Compressor", "channel (4..7), ratio, knee, attack (u16), release (u16), threshold (u16)",
                 ""},
    CatalogEntry{cmd::LowPass, D::ToUnit, "Low-pass", "channel (4..7), frequency (u16), type", ""},
    CatalogEntry{cmd::HighPass, D::ToUnit, "High-pass", "channel (4..7), frequency (u16), type", ""},
    CatalogEntry{cmd::Peq, D::ToUnit, "EQ band",
                 "channel (4..7), band (0..6), gain (u16), frequency (u16), Q, type, bypass (1 bypassed)", ""},
    CatalogEntry{cmd::Gain, D::ToUnit, "Gain", "channel (0..7), gain (u16)", ""},
    CatalogEntry{cmd::Mute, D::ToUnit, "Mute", "channel (0..7), mute (1 muted)", ""},
    CatalogEntry{cmd::Polarity, D::ToUnit, "Polarity", "channel (0..7), polarity (1 inverted)", ""},
    CatalogEntry{cmd::Delay, D::ToUnit, "Delay", "channel (4..7), delay (u16)", ""},
    CatalogEntry{cmd::WorkMode, D::ToUnit, "Test signal", "signal (0..3), sine frequency (0..30)", ""},
    CatalogEntry{cmd::Matrix, D::ToUnit, "Routing", "channel (4..7), input mask", ""},
    CatalogEntry{cmd::LinkMask, D::ToUnit, "Link group", "channel (0..7), link mask", ""},
    CatalogEntry{cmd::EqBypass, D::ToUnit, "EQ bypass", "channel, bypass (1 bypassed)", ""},
    CatalogEntry{cmd::ChannelName, D::ToUnit, "Channel name", "channel (0..7), 8 name bytes", ""},
    CatalogEntry{cmd::Gate, D::ToUnit, "Noise gate", "channel (0..3), attack (u16), release (u16), hold (u16), threshold (u16)",
                 ""},
    CatalogEntry{cmd::Source, D::ToUnit, "Input source", "channel (0..3), source (0 analog, 1 digital)", ""},
    CatalogEntry{cmd::Levels, D::ToUnit, "Levels", "none", "0x40"},
    CatalogEntry{cmd::MemoryMode, D::ToUnit, "Memory mode", "mode (0..2)", ""},
    CatalogEntry{cmd::SetIpAddress, D::ToUnit, "IP address (to id 253)", "4 octets, first first", ""},
    CatalogEntry{cmd::SetDeviceId, D::ToUnit, "Device id (to the new id)", "new id (1..250)", ""},

    CatalogEntry{cmd::Ack, D::FromUnit, "Acknowledge", "not read", "0x12, 0x1A, 0x20, 0x21, 0x23, 0x24, 0x26, 0x2A"},
    CatalogEntry{cmd::OpenLink, D::FromUnit, "Link open", "not read", "0x10"},
    CatalogEntry{cmd::Identity, D::FromUnit, "Identity", "model string, one character a byte", "0x13"},
    CatalogEntry{cmd::ActivePreset, D::FromUnit, "Active preset", "preset number", "0x14"},
    CatalogEntry{cmd::ReadEeprom, D::FromUnit, "Unit memory", "the bytes read", "0x19"},
    CatalogEntry{cmd::SlotStatus, D::FromUnit, "Slot status", "30 bytes, 255 = slot stored", "0x22"},
    CatalogEntry{cmd::BlockReply, D::FromUnit, "Current block", "block, 50 data bytes", "0x27"},
    CatalogEntry{cmd::Download, D::FromUnit, "Block written", "block", "0x25"},
    CatalogEntry{cmd::ReadSlotBlock, D::FromUnit, "Slot block", "block, data bytes", "0x28"},
    CatalogEntry{cmd::SlotName, D::FromUnit, "Slot name", "slot index, 14 name bytes", "0x29"},
    CatalogEntry{cmd::Status, D::FromUnit, "Status", "5 reserved bytes, lock flag, source-switch flag", "0x2C"},
    CatalogEntry{cmd::PassSubmit, D::FromUnit, "Unlock result", "0, result (0 wrong, 1 accepted)", "0x2D"},
    CatalogEntry{cmd::Levels, D::FromUnit, "Levels", "8 × 3 level bytes, limiter bits", "0x40"},
};

}  // namespace

// The span covers both directions, so a caller that wants only commands or only replies filters on
// the direction field. It refers to the constant array above and copies nothing; the array and the
// string literals behind its views last as long as the program, so the caller may keep the span or
// single entries without owning anything. Repeated calls return the same rows in the same order.
std::span<const CatalogEntry> CommandCatalog() { return kCatalog; }

}  // namespace korvade
