#pragma once
#include <iosfwd>

#include "cli/PresetCommands.h"

namespace korvade {

// korvade report (FILE.unt | FILE.prs) -o REPORT.pdf|REPORT.html [--title TITLE] [--site SITE] [--all-slots]
CLI::App* AddReportCommand(CLI::App& app, std::ostream& out, std::ostream& err, CommandResult& result);

}  // namespace korvade
