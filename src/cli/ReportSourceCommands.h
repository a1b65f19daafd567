#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// What a report holds: `report extract REPORT -o FILE` writes the backup or preset a report was made
// from back out, byte for byte; `report verify REPORT (--unit | FILE)` compares a unit or a file with
// it as `fleet check` does (exit 0 same, 1 drifted, 3 the unit could not be read).
void AddReportSourceCommands(CLI::App& report, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                             std::ostream& err, std::istream& in, CommandResult& result);

}  // namespace korvade
