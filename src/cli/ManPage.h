#pragma once
#include <string>

namespace CLI {
class App;
}

namespace korvade {

// The manual page korvade(1), made at build time from the command tree like the completion
// scripts, so that it names every command, option and `set` parameter the tool has. `page` is the
// page's written part (roff), in which lines holding only %SYNOPSIS%, %COMMANDS%, %PARAMETERS%,
// %OPTIONS% or %EXAMPLES% are replaced by what the tree says. Throws std::invalid_argument when
// one of them is missing.
std::string ManPage(const CLI::App& app, const std::string& page);

}  // namespace korvade
