#pragma once
#include <chrono>
#include <iosfwd>
#include <string>

#include "fleet/FleetRun.h"

namespace korvade {

// The status table of a fleet run: one row per unit (its name, where it is, and what it does or
// how it ended). On a terminal it is drawn on standard error and redrawn in place as the units
// move on; the final rows and the summary go to standard output either way.
class FleetTable {
  public:
    FleetTable(const FleetRun& run, std::ostream& err, bool live);

    // A unit's status changed.
    void Update();
    // Takes the live rows off the terminal.
    void Clear();
    // The run is over: clears the live table and writes the final rows, each unit's findings
    // indented below it, and `summary`.
    void Finish(std::ostream& out, const std::string& summary);

    // One row: "Main L      127.0.0.2    reading slot 3 of 12".
    std::string Row(std::size_t index) const;

  private:
    const FleetRun& run_;
    std::ostream& err_;
    bool live_;
    std::size_t drawn_ = 0;  // rows on the terminal now
    std::chrono::steady_clock::time_point lastDrawn_;
    std::size_t nameWidth_ = 4;
    std::size_t whereWidth_ = 5;
};

// "16 units: 15 backed up, 1 failed" from the run's statuses; `doneWord` names a success.
std::string FleetSummary(const FleetRun& run, const std::string& doneWord);

}  // namespace korvade
