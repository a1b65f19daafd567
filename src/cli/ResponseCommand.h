#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

// korvade response (FILE.prs | --unit) OUTPUT [--phase] [--sections] [--csv]
struct DeviceOptions;
void AddResponseCommand(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                        std::istream& in, CommandResult& result);

}  // namespace korvade
