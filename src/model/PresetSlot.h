#pragma once
#include <string>

namespace korvade {

// The label of a preset slot: "F00" for the factory preset 0, "U01".."U30" for the user slots
// 1..30 ("U%02d" of any number from 1, "F%02d" of the others).
std::string PresetSlotLabel(int number);

// The preset number of "F00", "U01".."U30" (either letter case) or "0".."30"; -1 for anything else.
int ParsePresetSlot(const std::string& text);

}  // namespace korvade
