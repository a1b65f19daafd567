#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// The global options that say how the unit is reached: --port, --host, --udp-port, --tcp-port,
// --usb, --id, --log.
std::shared_ptr<DeviceOptions> AddUnitOptions(CLI::App& app);

// The commands that talk to a unit: info, read, set, levels, unlock, discover.
void AddDeviceCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                       CommandResult& result);

}  // namespace korvade
