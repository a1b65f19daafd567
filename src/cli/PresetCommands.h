#pragma once
#include <iosfwd>

namespace CLI {
class App;
}

namespace korvade {

// Filled in by a command's callback: the exit status.
struct CommandResult {
    int status = 0;
};

// korvade preset show | diff | from-json
// A FILE given as "-" is read from `in`; an output given as "-" is written to `out`.
void AddPresetCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::istream& in, CommandResult& result);

}  // namespace korvade
