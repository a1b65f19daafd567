#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// Many units at once: `units` (who answers, or how a venue's units stand) and `fleet backup`,
// `fleet restore`, `fleet check`, `fleet load`, `fleet set`, each over a venue file (--venue) or a
// list of network units (--hosts), every unit on its own link at the same time.
//
// Exit statuses: 0 when every unit succeeded (and, for check, nothing drifted); 1 when a check
// found a unit drifted, or the input was refused; 3 when any unit failed (the others still
// finish).
void AddFleetCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                      std::ostream& err, std::istream& in, CommandResult& result);

}  // namespace korvade
