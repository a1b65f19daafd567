#pragma once
#include <QString>
#include <optional>

#include "fleet/UnitStatus.h"
#include "fleet/Venue.h"

namespace korvade {

// The fleet procedures the Units window runs over every unit.
enum class FleetJob { BackUp, Check };

// What the Units window knows of one unit: what the last look at it found (who is there) and how
// the last Back Up All or Check All went with it.
struct UnitRow {
    VenueUnit unit;
    std::optional<UnitStatus> seen;  // the last background look, once one ended
    std::optional<UnitStatus> job;   // the last (or running) procedure's status
    FleetJob jobKind = FleetJob::BackUp;

    // A look at the unit ended: it replaces an ended procedure's outcome, except a check's drift,
    // which no look can tell (a drifted unit stays drifted until it is checked again).
    void Seen(const UnitStatus& status);
    bool JobRunning() const { return job && !Ended(job->phase); }
    bool Drifted() const { return job && jobKind == FleetJob::Check && job->drifted && !JobRunning(); }
    // Who the unit said it is, as last heard: from the procedure (which met it after the last look)
    // when it got as far, else from the last look; null when it never answered.
    const UnitIdentity* Identity() const;
    // Why the procedure failed, or what the look found amiss; empty when nothing is to be said.
    QString Problem() const;
};

// The State column: the running procedure's step; its outcome ("backed up", "same", "drifted",
// "failed: why"); else for the edited unit "edited" (the editor's own link tells whether it is
// on line); else "on line", "locked" or "off line" from the last look.
QString StateText(const UnitRow& row, bool edited, bool editedOnline);

}  // namespace korvade
