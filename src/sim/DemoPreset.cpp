/*
 * Parses the embedded preset bytes into a record image, either for a fresh default record or for
 * the current record of a running unit, which then also plays pink noise.
 */
#include "sim/DemoPreset.h"

#include <span>
#include <string_view>

#include "model/PresetRecord.h"
#include "presets/PresetFile.h"
#include "sim/VirtualUnit.h"

namespace korvade {

namespace embedded {
extern const std::string_view DemoPreset;
}

namespace {
constexpr std::uint16_t kPinkNoise = 1;
}

PresetRecord DemonstrationRecord() {
    const std::string_view bytes = embedded::DemoPreset;
    PresetRecord record = DefaultRecord();
    record.SetImage(ParsePresetFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    return record;
}

void LoadDemonstration(VirtualUnit& unit) {
    const std::string_view bytes = embedded::DemoPreset;
    unit.Record().SetImage(
        ParsePresetFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    // Comes after SetImage, so that the image cannot replace the test signal chosen here.
    unit.Record().SetWord(rec::TestSignal, kPinkNoise);
}

}  // namespace korvade
