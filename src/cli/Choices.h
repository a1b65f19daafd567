#pragma once
#include <string>
#include <vector>

namespace CLI {
class Option;
class Validator;
}  // namespace CLI

namespace korvade {

// Names the values an argument or option takes, for --help, the shell completion and the manual
// page, without checking them: the command refuses another value itself, with its own message.
CLI::Validator Choices(const std::vector<std::string>& values);

// The values an option or argument names, by Choices or CLI::IsMember; empty when it names none.
std::vector<std::string> ChoicesOf(const CLI::Option& option);

}  // namespace korvade
