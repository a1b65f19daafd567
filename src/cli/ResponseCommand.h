#pragma once
#include <iosfwd>

#include "cli/PresetCommands.h"

namespace korvade {

// korvade response (FILE.prs | --unit) OUTPUT [--phase] [--sections] [--csv]
void AddResponseCommand(CLI::App& app, std::ostream& out, std::ostream& err, CommandResult& result);

}  // namespace korvade
