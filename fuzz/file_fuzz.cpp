// Reads arbitrary bytes as a preset file and as a unit backup file, and checks their ranges as
// load and restore do.
// Properties: a preset file the reader accepts is written back byte for byte, but for its line end,
// which is always written as CR LF (the reader ignores it); a backup the reader and the restore
// check accept is written back byte for byte from the state an upload of it would leave, but for
// the line ends and for the blocks of empty slots, which are always written as the fill value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace {

void PresetRoundTrip(std::span<const std::uint8_t> bytes) {
    korvade::PresetRecord record = korvade::DefaultRecord();
    try {
        record.SetImage(korvade::ParsePresetFile(bytes));
    } catch (const korvade::FileError&) {
        return;
    }
    try {
        korvade::CheckImageRanges(korvade::ParsePresetFile(bytes));
    } catch (const korvade::FileError&) {
    }
    const auto written = korvade::PresetFileBytes(record);
    FUZZ_CHECK(std::equal(written.begin(), written.end() - 2, bytes.begin()));
    FUZZ_CHECK(written[korvade::kPresetFileSize - 2] == 0x0D && written[korvade::kPresetFileSize - 1] == 0x0A);
}

void UnitFileRoundTrip(std::span<const std::uint8_t> bytes) {
    korvade::UnitFileContent content;
    try {
        content = korvade::ParseUnitFile(bytes);
    } catch (const korvade::FileError&) {
        return;
    }
    try {
        korvade::CheckUnitFileSlots(content);
    } catch (const korvade::FileError&) {
        return;
    }
    // What a backup of a unit holding this content reads.
    korvade::UnitState unit;
    std::copy(content.header.begin(), content.header.end(), unit.uploadHeader.begin());
    std::vector<std::uint8_t> expected(bytes.begin(), bytes.begin() + 16 + korvade::kUnitHeaderSize);
    for (std::size_t k = 0; k < korvade::kUserSlots; ++k) {
        const auto& block = content.blocks[k];
        if (content.SlotStored(k)) {
            unit.slotFlags[k] = 1;
            unit.slotImages[k].slot = block[0];
            std::copy(block.begin() + 1, block.end() - 2, unit.slotImages[k].image.begin());
            expected.insert(expected.end(), block.begin(), block.end() - 2);
        } else {
            expected.insert(expected.end(), korvade::kSlotBlockSize - 2, korvade::kEmptySlotFill);
        }
        expected.push_back(0x0D);
        expected.push_back(0x0A);
    }
    FUZZ_CHECK(korvade::UnitFileBytes(unit) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    PresetRoundTrip(bytes);
    UnitFileRoundTrip(bytes);
    return 0;
}
