#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/PresetRecord.h"
#include "presets/UnitFile.h"
#include "protocol/CommandCodes.h"
#include "protocol/Message.h"

namespace korvade {

// The unit's stored content: the 34-byte memory header at the start of its memory and the thirty
// user slots U01..U30, each a 430-byte preset image in the record's layout. A slot holds a preset
// exactly when its image byte 0 is 255; an empty slot holds the factory-default image with byte 0
// cleared, so its name reads "Default Preset".
class UnitMemory {
  public:
    static constexpr std::uint8_t kStoredMark = 255;
    static constexpr std::size_t kHeaderSize = kUnitHeaderSize;

    UnitMemory();

    // Slot indices are counted from 0 (index k is slot U(k + 1)).
    bool Used(std::size_t index) const { return slots_[index][rec::SlotMark] == kStoredMark; }
    const std::array<std::uint8_t, rec::kSize>& Image(std::size_t index) const { return slots_[index]; }
    std::span<const std::uint8_t, rec::kPresetNameSize> Name(std::size_t index) const;

    // Stores a record into a slot under a name; the slot's byte 0 becomes 255.
    void Store(std::size_t index, const PresetRecord& record, std::span<const std::uint8_t, rec::kPresetNameSize> name);
    // Writes data at image offset `offset` (cut at the image's end); the slot is used when byte 0 is then 255.
    void Write(std::size_t index, std::size_t offset, std::span<const std::uint8_t> data);
    // Empties every slot; the header stays.
    void ClearSlots();

    const std::array<std::uint8_t, kHeaderSize>& Header() const { return header_; }
    // Memory bytes from `address`; bytes beyond the header read as 0.
    Bytes Read(std::size_t address, std::size_t count) const;
    // Writes memory bytes from `address`; bytes that fall beyond the header are dropped.
    void WriteHeader(std::size_t address, std::span<const std::uint8_t> data);

    // Takes over a backup: its header and every stored slot (the rest empty).
    void Load(const UnitFileContent& content);

  private:
    std::array<std::uint8_t, kHeaderSize> header_{};
    std::array<std::array<std::uint8_t, rec::kSize>, kUserSlots> slots_{};
};

}  // namespace korvade
