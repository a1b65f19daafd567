/*
 * Decides what one unit's row says by weighing the last look against the last procedure, whose
 * outcome comes first while it is kept.
 */
#include "ui/units/UnitRow.h"

#include "ui/app/UiText.h"

namespace korvade {

namespace {
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

void UnitRow::Seen(const UnitStatus& status) {
    seen = status;
    // A running job is never dropped. A drifted unit keeps its result when a look succeeds, but a
    // failed look clears it, so the row then reads off line.
    if (job && Ended(job->phase) && !(Drifted() && status.phase == UnitPhase::Done)) job.reset();
}

const UnitIdentity* UnitRow::Identity() const {
    // An empty model means the procedure has not heard from the unit, so the last look answers
    // instead.
    if (job && !job->identity.model.empty()) return &job->identity;
    if (seen && seen->phase == UnitPhase::Done) return &seen->identity;
    return nullptr;
}

QString UnitRow::Problem() const {
    if (job && job->phase == UnitPhase::Failed) return FromUtf8(job->outcome);
    if (!job && seen && seen->phase == UnitPhase::Failed) return FromUtf8(seen->outcome);
    return {};
}

QString StateText(const UnitRow& row, bool edited, bool editedOnline) {
    if (row.JobRunning()) {
        const UnitStatus& s = *row.job;
        return FromUtf8(s.step.empty() ? PhaseName(s.phase) : s.step);
    }
    if (row.job) {
        if (row.job->phase == UnitPhase::Failed) return Text("SID_UNITS_FAILED").arg(FromUtf8(row.job->outcome));
        if (row.jobKind == FleetJob::Check) return Text(row.job->drifted ? "SID_UNITS_DRIFTED" : "SID_UNITS_SAME");
        // For the edited unit a finished backup falls through to the edited text, while failures
        // and check results above are shown for it too.
        if (!edited) return Text("SID_UNITS_BACKED_UP");
    }
    if (edited) return Text(editedOnline ? "SID_UNITS_EDITED" : "SID_UNITS_EDITED_OFFLINE");
    if (!row.seen) return {};
    if (row.seen->phase == UnitPhase::Failed) return Text("SID_UNITS_OFFLINE");
    return Text(row.seen->identity.locked ? "SID_UNITS_LOCKED" : "SID_UNITS_ONLINE");
}

}  // namespace korvade
