#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace korvade {

// Exit statuses of the command-line tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // refused input or value
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoUnit = 3;  // no unit, or the link broke
inline constexpr int kExitDiffer = 1;  // preset diff: the files differ

// Runs the command line; output and errors go to the given streams, and a code given as "-" is
// read from `in` (standard input unless given).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, std::istream& in);
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int RunCli(int argc, char** argv);
// The same with the arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in);
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvade
