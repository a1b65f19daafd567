#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/PresetRecord.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade {

// What a unit is meant to hold: a whole-unit backup (its stored slots and unit header), or one
// preset (what it runs).
struct Design {
    std::string path;
    std::optional<UnitFileContent> backup;
    std::optional<PresetImage> preset;
};

// Reads a design file: a backup (.unt) or a preset file (.prs), told apart by their size and
// signature. Throws FileError naming the file.
Design ReadDesign(const std::string& path);
// The same from the bytes of such a file; `name` says in messages where they come from.
Design DesignOf(std::span<const std::uint8_t> bytes, const std::string& name);

// What was read from a unit for the comparison.
struct UnitReading {
    PresetRecord live;     // the parameters it runs
    int activePreset = 0;  // 0 = F00, 1..30
    // Its header and stored slots (a backup made in memory); absent when no slot holds a preset.
    std::optional<UnitFileContent> stored;
};

// Every difference between the design and the unit, one line each, in the user's units:
//   Out2.peq3.gain: -3.0dB in the design, +1.5dB on the unit      (what it runs)
//   U03 "Main": Out1.delay: 0.00ms in the design, 1.50ms on the unit
//   U07 "Band": not in the design
//   U04 "Sub": in the design, not on the unit
//   unit header byte 5: 0 in the design, 1 on the unit
// With a backup as design, what the unit runs is compared with the design's slot of the preset it
// runs (nothing when it runs F00; a line when the design does not hold that slot). With a preset
// as design, only what it runs is compared. Empty when nothing differs.
std::vector<std::string> CompareWithDesign(const Design& design, const UnitReading& unit);

// The differences between two preset images, each line prefixed with `prefix`.
std::vector<std::string> CompareImages(const PresetRecord& design, const PresetRecord& unit, const std::string& prefix);

}  // namespace korvade
