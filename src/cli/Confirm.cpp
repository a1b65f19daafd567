/*
 * Lets a replacing step run with --yes, or after an answer beginning with y or Y at a terminal.
 */
#include "cli/Confirm.h"

#include <unistd.h>

#include <iostream>

namespace korvade {

// Questions go to standard error, so descriptor 2 is tested, not 1.
bool Interactive(const std::istream& in) { return &in == &std::cin && ::isatty(0) && ::isatty(2); }

bool Confirmed(const std::string& command, const std::string& question, bool yes, std::istream& in,
               std::ostream& err, const std::string& replaced) {
    if (yes) return true;
    if (!Interactive(in)) {
        err << "korvade: " << command << " replaces " << replaced << "; add --yes to go ahead\n";
        return false;
    }
    err << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    // Plain Enter or end of input leaves the answer empty and means no.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

}  // namespace korvade
