/*
 * Holds the memory header and the slot images in fixed arrays, with byte 0 of an image deciding
 * whether the slot counts as used. Store and Load fill whole slots, while Write patches part of
 * one and can therefore turn a slot used or empty. Slot indices are not checked here, so callers
 * must keep them below kUserSlots.
 */
#include "sim/UnitMemory.h"

#include <algorithm>

namespace korvade {

namespace {
std::array<std::uint8_t, rec::kSize> EmptySlotImage() {
    std::array<std::uint8_t, rec::kSize> image = DefaultRecord().bytes;
    image[rec::SlotMark] = 0;
    image[rec::SlotMark + 1] = 0;
    return image;
}

// Byte 0 of the header is the unit's own; it starts as the format version of its memory.
constexpr std::uint8_t kHeaderVersion = 0x01;
}  // namespace

UnitMemory::UnitMemory() {
    header_[0] = kHeaderVersion;
    ClearSlots();
}

std::span<const std::uint8_t, rec::kPresetNameSize> UnitMemory::Name(std::size_t index) const {
    return std::span<const std::uint8_t, rec::kPresetNameSize>(slots_[index].data() + rec::PresetName,
                                                               rec::kPresetNameSize);
}

void UnitMemory::Store(std::size_t index, const PresetRecord& record,
                       std::span<const std::uint8_t, rec::kPresetNameSize> name) {
    auto& slot = slots_[index];
    slot = record.bytes;
    // The mark is set after the copy because a current record may carry 0 in this byte, which
    // would leave the slot looking empty.
    slot[rec::SlotMark] = kStoredMark;
    slot[rec::SlotMark + 1] = 0;
    std::copy(name.begin(), name.end(), slot.begin() + rec::PresetName);
}

void UnitMemory::Write(std::size_t index, std::size_t offset, std::span<const std::uint8_t> data) {
    auto& slot = slots_[index];
    // Must come before the subtraction below, which would wrap around for a larger offset. At
    // offset 400, 50 bytes of data are cut to 430 - 400 = 30.
    if (offset >= slot.size()) return;
    std::size_t n = std::min(data.size(), slot.size() - offset);
    std::copy_n(data.begin(), n, slot.begin() + static_cast<std::ptrdiff_t>(offset));
}

void UnitMemory::ClearSlots() {
    slots_.fill(EmptySlotImage());
}

Bytes UnitMemory::Read(std::size_t address, std::size_t count) const {
    // Starting from zeros gives the bytes past the header their value: 4 bytes from address 32 are
    // header bytes 32 and 33, then two zeros.
    Bytes bytes(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        if (address + i < header_.size()) bytes[i] = header_[address + i];
    return bytes;
}

void UnitMemory::WriteHeader(std::size_t address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i)
        if (address + i < header_.size()) header_[address + i] = data[i];
}

void UnitMemory::Load(const UnitFileContent& content) {
    header_ = content.header;
    ClearSlots();
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        // A slot skipped here keeps the empty image that ClearSlots has just given it.
        if (!content.SlotStored(k)) continue;
        // Block byte 0 is the slot number, bytes 1..429 are image bytes 0..428; image byte 429 stays 0.
        slots_[k].fill(0);
        std::copy_n(content.blocks[k].begin() + 1, rec::kSize - 1, slots_[k].begin());
    }
}

}  // namespace korvade
