#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// eq import: the filters of a REW or Equalizer APO file onto an output's bands (of a preset file or
// of the connected unit); eq export: an output's bands as such a file.
void AddEqCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                   std::istream& in, CommandResult& result);

}  // namespace korvade
