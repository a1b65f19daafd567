#pragma once
// Virtual-unit set-ups the sim, e2e and GUI tests share. Needs korvade_sim.
#include <array>
#include <cstdint>
#include <functional>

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

// Fault settings from a few changes of the defaults.
inline UnitFaults FaultsWith(const std::function<void(UnitFaults&)>& change) {
    UnitFaults faults;
    change(faults);
    return faults;
}

}  // namespace korvade::test
