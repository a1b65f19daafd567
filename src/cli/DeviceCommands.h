#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// The global options that say how the unit is reached: --port, --host, --udp-port, --tcp-port,
// --usb, --id, --log.
std::shared_ptr<DeviceOptions> AddUnitOptions(CLI::App& app);

// The commands that talk to a unit: info, read, set, levels, unlock, discover.
void AddDeviceCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                       std::istream& in, CommandResult& result);

// A lock or unlock code as given on the command line; "-" takes the first line of `in` instead, so
// the code never shows in the process list. Nothing when `in` holds no line.
std::optional<std::string> CodeArgument(const std::string& given, std::istream& in);
inline constexpr char kCodeArgumentHelp[] =
    "Up to 4 characters (letters are sent as capitals); - reads the code from the first line of standard input";

}  // namespace korvade
