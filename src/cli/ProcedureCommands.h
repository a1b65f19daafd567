#pragma once
#include <iosfwd>
#include <memory>

#include "cli/PresetCommands.h"

namespace korvade {

struct DeviceOptions;

// The unit procedures: load, store, recall, backup, restore, factory-reset, copy, link, unlink,
// test-signal, set-id, set-ip, lock, memory-mode. Each waits for the unit's acknowledgements and
// ends with 0 only when the procedure finished.
void AddProcedureCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                          std::ostream& err, std::istream& in, CommandResult& result);

// The follow grid after `link A,B,...` (the lowest-numbered channel leads, the others follow it)
// or `unlink C` (C leaves its group; a group it led dissolves). Throws std::invalid_argument.
std::array<int, 8> GridAfterLink(const std::array<int, 8>& current, const std::string& channels);
std::array<int, 8> GridAfterUnlink(const std::array<int, 8>& current, const std::string& channel);

}  // namespace korvade
