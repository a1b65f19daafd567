/*
 * Makes slot labels from preset numbers and finds the number again by comparing a text with every
 * slot's label.
 */
#include "model/PresetSlot.h"

#include <cstdio>

#include "protocol/CommandCodes.h"

namespace korvade {

std::string PresetSlotLabel(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, number >= 1 ? "U%02d" : "F%02d", number);
    return buffer;
}

int ParsePresetSlot(const std::string& text) {
    // "U07", "u07" and "7" all give 7, but "07" matches none and gives -1.
    for (int n = 0; n <= static_cast<int>(kUserSlots); ++n) {
        std::string label = PresetSlotLabel(n);
        std::string lower = label;
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        if (text == label || text == lower || text == std::to_string(n)) return n;
    }
    return -1;
}

}  // namespace korvade
