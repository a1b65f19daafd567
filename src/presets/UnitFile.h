#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/UnitState.h"

namespace korvade {

// A whole-unit backup file (".unt"): the signature, the 34-byte unit header (unit memory bytes
// 0..33) and one 432-byte block per user slot U01..U30: the slot number, the first 429 bytes of
// the slot's image, CR LF. An empty slot is 430 bytes of value 100 and CR LF.
inline constexpr std::size_t kUnitHeaderSize = 34;
inline constexpr std::size_t kSlotBlockSize = 432;
inline constexpr std::size_t kUnitFileSize = 16 + kUnitHeaderSize + kUserSlots * kSlotBlockSize;  // 13010
inline constexpr std::uint8_t kEmptySlotFill = 100;

struct UnitFileContent {
    std::array<std::uint8_t, kUnitHeaderSize> header{};
    std::array<std::array<std::uint8_t, kSlotBlockSize>, kUserSlots> blocks{};

    // True when slot block k (0-based) holds a stored preset (its image byte 0 is 255).
    bool SlotStored(std::size_t k) const { return blocks[k][1] == 255; }
};

// A backup with every slot empty and the header zero.
UnitFileContent EmptyUnitFileContent();
// Puts `record` into slot `slot` (1..30) of a backup: the block names its slot and holds the
// record's first 429 bytes, marked as stored.
void StoreSlot(UnitFileContent& content, int slot, const PresetRecord& record);
// The record the block of slot k + 1 holds (its last byte 0).
PresetRecord SlotRecord(const UnitFileContent& content, std::size_t k);

// The bytes of a backup built from an upload: the header, and each slot whose flag is set from
// its slot image, the others as empty blocks.
std::vector<std::uint8_t> UnitFileBytes(const UnitState& unit);

// Checks and splits the bytes of a backup file. Throws FileError (not 13010 bytes, wrong signature).
UnitFileContent ParseUnitFile(std::span<const std::uint8_t> bytes);

// Refuses (FileError) a backup with a stored slot whose block is marked for another slot, or whose
// preset holds a field outside its range, naming the slot and why ("U05: Out1.peq3.gain: code
// 9999, valid 0–240"). Whatever restores a backup into a unit checks it first.
void CheckUnitFileSlots(const UnitFileContent& content);

// Reads and checks a backup file. Throws FileError.
UnitFileContent ReadUnitFile(const std::string& path);

// Writes a backup; an existing file is replaced whole or not at all.
void WriteUnitFile(const std::string& path, const UnitState& unit);

}  // namespace korvade
