#pragma once
#include <iosfwd>
#include <string>

namespace korvade {

// Whether the user may be asked: the tool reads its own terminal and writes its questions to one.
bool Interactive(const std::istream& in);

// A step that replaces what a unit holds goes ahead with --yes, or when the user at a terminal
// says so; without a terminal it is refused, so a script never does it by accident.
bool Confirmed(const std::string& command, const std::string& question, bool yes, std::istream& in,
               std::ostream& err, const std::string& replaced = "what the unit holds");

}  // namespace korvade
