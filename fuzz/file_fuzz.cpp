// Reads arbitrary bytes as a preset file and as a unit backup file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    try {
        korvade::PresetRecord record = korvade::DefaultRecord();
        record.SetImage(korvade::ParsePresetFile(bytes));
    } catch (const korvade::FileError&) {
    }
    try {
        korvade::UnitFileContent content = korvade::ParseUnitFile(bytes);
        (void)content.SlotStored(29);
    } catch (const korvade::FileError&) {
    }
    return 0;
}
