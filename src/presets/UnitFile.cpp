/*
 * Builds, splits and checks whole-unit backup files. A backup comes either from an uploaded
 * UnitState, through UnitFileBytes, or is put together in memory from EmptyUnitFileContent and
 * StoreSlot. Reading goes through ParseUnitFile, which tests only size and signature, so
 * CheckUnitFileSlots has to run before the content is restored into a unit. Block byte 0 is the
 * slot number and the record starts at block byte 1, hence the offsets of one throughout.
 */
#include "presets/UnitFile.h"

#include <algorithm>
#include <cstring>

#include "model/ImageRanges.h"
#include "model/PresetSlot.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"

namespace korvade {

namespace {
// "U01".."U30" for slot index 0..29.
std::string SlotLabel(std::size_t index) { return PresetSlotLabel(static_cast<int>(index) + 1); }
}  // namespace

UnitFileContent EmptyUnitFileContent() {
    UnitFileContent content;
    for (auto& block : content.blocks) {
        block.fill(kEmptySlotFill);
        block[kSlotBlockSize - 2] = 0x0D;
        block[kSlotBlockSize - 1] = 0x0A;
    }
    return content;
}

void StoreSlot(UnitFileContent& content, int slot, const PresetRecord& record) {
    // Slot 0 turns into the largest size_t here, so at() throws std::out_of_range for it just as
    // for 31.
    auto& block = content.blocks.at(static_cast<std::size_t>(slot - 1));
    block[0] = static_cast<std::uint8_t>(slot);
    std::copy_n(record.bytes.begin(), kSlotBlockSize - 3, block.begin() + 1);
    // Set after the copy, which would otherwise put the record's own byte over the mark.
    block[1 + rec::SlotMark] = 255;
    block[kSlotBlockSize - 2] = 0x0D;
    block[kSlotBlockSize - 1] = 0x0A;
}

PresetRecord SlotRecord(const UnitFileContent& content, std::size_t k) {
    PresetRecord record;
    std::copy_n(content.blocks.at(k).begin() + 1, kSlotBlockSize - 3, record.bytes.begin());
    return record;
}

std::vector<std::uint8_t> UnitFileBytes(const UnitState& unit) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kUnitFileSize);
    bytes.insert(bytes.end(), kFileSignature, kFileSignature + kSignatureSize);
    bytes.insert(bytes.end(), unit.uploadHeader.begin(), unit.uploadHeader.begin() + kUnitHeaderSize);
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        if (unit.slotFlags[k]) {
            const auto& slot = unit.slotImages[k];
            bytes.push_back(slot.slot);
            bytes.insert(bytes.end(), slot.image.begin(), slot.image.begin() + (kSlotBlockSize - 3));
        } else {
            // 430 fill bytes and the line end below make 432, the same length as a stored block,
            // so later slots keep their positions. Block byte 1 is then 100, not 255, and
            // SlotStored reads the slot as empty.
            bytes.insert(bytes.end(), kSlotBlockSize - 2, kEmptySlotFill);
        }
        bytes.push_back(0x0D);
        bytes.push_back(0x0A);
    }
    return bytes;
}

UnitFileContent ParseUnitFile(std::span<const std::uint8_t> bytes) {
    // The size is fixed by the format: a cut or padded file would restore damaged presets.
    if (bytes.size() != kUnitFileSize)
        throw FileError("not a unit backup file: it has " + std::to_string(bytes.size()) + " bytes, a backup has " +
                        std::to_string(kUnitFileSize));
    if (std::memcmp(bytes.data(), kFileSignature, kSignatureSize) != 0)
        throw FileError("not a unit backup file: it does not begin with the signature " + std::string(kFileSignature));
    UnitFileContent content;
    std::copy_n(bytes.begin() + kSignatureSize, kUnitHeaderSize, content.header.begin());
    auto rest = bytes.subspan(kSignatureSize + kUnitHeaderSize);
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        // The size check leaves 12960 bytes in rest, 30 blocks of 432. For U05, k is 4 and its
        // block starts at 1728 in rest, byte 1778 of the file.
        std::size_t start = k * kSlotBlockSize;
        if (start >= rest.size()) break;
        std::size_t n = std::min(kSlotBlockSize, rest.size() - start);
        std::copy_n(rest.begin() + static_cast<std::ptrdiff_t>(start), n, content.blocks[k].begin());
    }
    return content;
}

void CheckUnitFileSlots(const UnitFileContent& content) {
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        // Empty slots are skipped because their fill bytes are neither a slot number nor field
        // codes.
        if (!content.SlotStored(k)) continue;
        // The first block of a slot names its slot, the others go by position: a block naming another
        // slot would mix two presets.
        if (content.blocks[k][0] != k + 1)
            throw FileError(SlotLabel(k) + ": its block is marked for slot " + std::to_string(content.blocks[k][0]));
        // Block byte 1 on is the slot's record from its byte 0.
        PresetRecord record;
        std::copy_n(content.blocks[k].begin() + 1, rec::kSize - 1, record.bytes.begin());
        // The first bad field ends the check, so a message names one slot even if several are
        // damaged.
        if (auto field = FirstFieldOutOfRange(record)) throw FileError(SlotLabel(k) + ": " + *field);
    }
}

UnitFileContent ReadUnitFile(const std::string& path) {
    // The limit equals the exact file size: a longer file is refused here, a shorter one by
    // ParseUnitFile, whose message gets the path added below.
    auto bytes = ReadWholeFile(path, kUnitFileSize);
    try {
        return ParseUnitFile(bytes);
    } catch (const FileError& e) {
        throw FileError(path + ": " + e.what());
    }
}

void WriteUnitFile(const std::string& path, const UnitState& unit) { WriteFileAtomically(path, UnitFileBytes(unit)); }

}  // namespace korvade
