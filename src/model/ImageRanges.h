#pragma once
#include <optional>
#include <string>
#include <vector>

#include "model/PresetRecord.h"

namespace korvade {

// One field of a preset image with the codes the unit accepts for it.
struct FieldRange {
    std::string label;  // "Out1.peq3.gain", "InA.gate.threshold", "outputs.mute" ...
    int code;
    int minimum;
    int maximum;

    bool InRange() const { return code >= minimum && code <= maximum; }
};

// Every coded field of the record's preset image (names and the preset name take any bytes), in
// record order, each with its valid codes: the ranges of the panels' scales.
std::vector<FieldRange> ImageFieldRanges(const PresetRecord& record);

// The first field outside its range, told as "Out1.peq3.gain: code 9999, valid 0–240"; nothing
// when every field is in range.
std::optional<std::string> FirstFieldOutOfRange(const PresetRecord& record);

}  // namespace korvade
