#pragma once
#include <string>
#include <string_view>

#include "sim/VirtualUnit.h"

namespace korvade {

class VirtualVenue;

// Run-time control of a running unit, one command per line (the korvade-unit program reads them
// from its standard input):
//   drop-every N      lose every Nth answer (0: none)
//   delay MS          answer MS milliseconds late (0: at once)
//   garbage on|off    send bytes that are no frame before every answer
//   answer-id N|off   answer with source id N (0..255) instead of the unit's own
//   vanish on|off     stop answering (and acting) entirely / come back
//   faults            report the current settings
// Blank lines are ignored.
//
// For a venue of several units a line is one of those commands, for every unit, or one of them
// for a single unit:
//   unit K LINE       LINE for unit K only (1..number of units)
//   twin K LINE       LINE for the twin at unit K's address (see VirtualVenue::AddTwin)
struct ControlResult {
    bool ok = true;
    std::string message;  // what was set, or why the line was refused
};

ControlResult ApplyControlCommand(VirtualUnit& unit, std::string_view line);
// A refused line changes no unit.
ControlResult ApplyControlCommand(VirtualVenue& venue, std::string_view line);

// The fault settings as one line of text: "drop-every 0 delay 0 garbage off answer-id off vanish off".
std::string DescribeFaults(const UnitFaults& faults);

}  // namespace korvade
