#pragma once
#include <string>

namespace CLI {
class App;
}

namespace korvade {

// The shell completion script for `app`'s command tree: "bash" or "zsh"; "" for another shell.
// Commands, subcommands and options complete by name; arguments named FILE (and options whose
// value is a FILE or DEV) complete file names, CHANNEL arguments the channel names and SLOT
// arguments the preset slots.
std::string CompletionScript(const CLI::App& app, const std::string& shell);

}  // namespace korvade
