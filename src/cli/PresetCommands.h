#pragma once
#include <functional>
#include <iosfwd>

namespace CLI {
class App;
}

namespace korvade {

// Filled in by a command's callback: the exit status.
struct CommandResult {
    int status = 0;
};

// Runs a command body; a refused file or value (FileError, std::invalid_argument, a JSON error) ends
// it with a one-line reason and status 1.
void Guarded(std::ostream& err, CommandResult& result, const std::function<int()>& body);

// korvade preset show | diff | from-json
// A FILE given as "-" is read from `in`; an output given as "-" is written to `out`.
void AddPresetCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::istream& in, CommandResult& result);

}  // namespace korvade
