#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "cli/PresetCommands.h"

namespace korvade {

// The output an OUTPUT argument names: "Out1".."Out4" or "1".."4" (any letter case) to channel 4..7;
// throws CLI::ValidationError otherwise.
int OutputChannelArgument(const std::string& text);

// korvade response (FILE.prs | --unit) OUTPUT [--phase] [--sections] [--csv]
struct DeviceOptions;
void AddResponseCommand(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                        std::istream& in, CommandResult& result);

}  // namespace korvade
