#pragma once
// Virtual-unit set-ups the sim, e2e and GUI tests share. Needs korvade_sim.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "sim/VirtualUnit.h"

namespace korvade::test {

inline UnitOptions WithId(std::uint8_t id) {
    UnitOptions options;
    options.deviceId = id;
    return options;
}

// A unit that starts locked with this code.
inline UnitOptions LockedWith(std::array<std::uint8_t, 4> code) {
    UnitOptions options;
    options.lockCode = code;
    return options;
}

// A unit's stored content with presets in the given slots, each named and with its own InA gain.
inline UnitFileContent StoredSlots(std::initializer_list<std::pair<int, const char*>> stored) {
    UnitFileContent content = EmptyUnitFileContent();
    for (auto [slot, name] : stored) {
        PresetRecord record = DefaultRecord();
        record.SetGain(0, static_cast<std::uint16_t>(100 + slot));
        std::string padded = std::string(name) + std::string(14 - std::string(name).size(), ' ');
        std::copy(padded.begin(), padded.end(), record.PresetName().begin());
        StoreSlot(content, slot, record);
    }
    return content;
}

// Fault settings from a few changes of the defaults.
inline UnitFaults FaultsWith(const std::function<void(UnitFaults&)>& change) {
    UnitFaults faults;
    change(faults);
    return faults;
}

}  // namespace korvade::test
