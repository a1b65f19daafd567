/*
 * Shows how a fleet run stands, as live rows on the error stream and as a final listing on the
 * output stream. The table holds a reference to the run and reads each unit's status afresh
 * whenever it draws, so the run must outlive it. The count of rows drawn links the calls: it tells
 * the next redraw how far to climb and tells clearing whether there is anything to erase.
 */
#include "cli/FleetTable.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <ostream>

namespace korvade {

namespace {
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
}  // namespace

FleetTable::FleetTable(const FleetRun& run, std::ostream& err, bool live) : run_(run), err_(err), live_(live) {
    for (const VenueUnit& unit : run.GetVenue().units) {
        // The widths start at the header's minimums and grow to the longest entry, so rows line up
        // from the first draw on.
        nameWidth_ = std::max(nameWidth_, unit.Label().size());
        whereWidth_ = std::max(whereWidth_, unit.Where().size());
    }
}

std::string FleetTable::Row(std::size_t index) const {
    const VenueUnit& unit = run_.GetVenue().units[index];
    const UnitStatus& status = run_.Status(index);
    std::string state;
    switch (status.phase) {
        case UnitPhase::Done: state = status.outcome; break;
        case UnitPhase::Failed: state = "failed: " + status.outcome; break;
        case UnitPhase::Waiting: state = "waiting"; break;
        // A running unit shows its current step, or the name of its phase while it has reported no
        // step.
        default: state = status.step.empty() ? PhaseName(status.phase) : status.step; break;
    }
    // A unit without a name leaves the second column blank but still padded, which keeps the
    // states aligned.
    return Padded(unit.Label(), nameWidth_) + "  " + Padded(unit.name.empty() ? "" : unit.Where(), whereWidth_) +
           "  " + state;
}

void FleetTable::Update() {
    if (!live_) return;
    // A terminal need not be redrawn for every slot of every unit: ten times a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    // With nothing drawn the limit does not apply, so the first draw, and the first one after
    // Clear, comes at once.
    if (drawn_ > 0 && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    // Each row ended in a newline, so the cursor stands just below the table and must climb as
    // many lines as were drawn.
    if (drawn_ > 0) err_ << "\033[" << drawn_ << "A";
    // A table taller than the terminal cannot be redrawn in place: then one line counts the units.
    winsize size{};
    // Descriptor 2 is standard error. An unknown height counts as fitting. The comparison is
    // strict because the last newline needs a line too: on 24 lines, 23 units fit and 24 do not.
    const bool fits = ::ioctl(2, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || run_.Size() < size.ws_row;
    if (fits) {
        for (std::size_t i = 0; i < run_.Size(); ++i) err_ << "\r" << Row(i) << "\033[K\n";
        drawn_ = run_.Size();
    } else {
        std::size_t ended = 0, failed = 0;
        for (std::size_t i = 0; i < run_.Size(); ++i) {
            ended += Ended(run_.Status(i).phase) ? 1 : 0;
            failed += run_.Status(i).phase == UnitPhase::Failed ? 1 : 0;
        }
        err_ << "\r" << ended << " of " << run_.Size() << " units done, " << failed << " failed\033[K\n";
        drawn_ = 1;
    }
    err_ << std::flush;
}

void FleetTable::Clear() {
    // Climbs to the first row and erases from there to the end of the screen.
    if (live_ && drawn_ > 0) err_ << "\033[" << drawn_ << "A\r\033[J" << std::flush;
    drawn_ = 0;
}

void FleetTable::Finish(std::ostream& out, const std::string& summary) {
    Clear();
    for (std::size_t i = 0; i < run_.Size(); ++i) {
        out << Row(i) << "\n";
        for (const std::string& line : run_.Status(i).findings) out << "    " << line << "\n";
    }
    out << summary << "\n";
}

std::string FleetSummary(const FleetRun& run, const std::string& doneWord) {
    const auto [done, drifted, failed] = CountOutcomes(run);
    std::string text = std::to_string(run.Size()) + (run.Size() == 1 ? " unit: " : " units: ") +
                       std::to_string(done) + " " + doneWord;
    // Drifted units are named only when there are some, failures even at zero: 2 done, 1 drifted
    // and 0 failed with the word "match" gives "3 units: 2 match, 1 drifted, 0 failed".
    if (drifted) text += ", " + std::to_string(drifted) + " drifted";
    text += ", " + std::to_string(failed) + " failed";
    return text;
}

}  // namespace korvade
