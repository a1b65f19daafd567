/*
 * Schedules the units of a venue over a limited number of places. Start asks every procedure for a
 * refusal, then StartWaiting opens links for units whose lane is free. Each status change comes
 * back through Update, and an ended unit arms the retire_ timer, whose callback starts waiting
 * units and reports the finish once. Members, statuses and venue units share one index.
 */
#include "fleet/FleetRun.h"

#include <algorithm>

namespace korvade {

FleetRun::FleetRun(Venue venue, FleetTiming timing, TimerSource& timers)
    : venue_(std::move(venue)), timing_(timing), timers_(timers), retire_(timers.CreateTimer()) {
    members_.resize(venue_.units.size());
    statuses_.resize(venue_.units.size());
    retire_->onTimeout = [this] {
        // Outside the ended unit's own callbacks: its place (a serial port) is free for the next.
        StartWaiting();
        if (Finished() && !finishedReported_) {
            finishedReported_ = true;
            if (onFinished) onFinished();
        }
    };
}

FleetRun::~FleetRun() {
    // A procedure may hold parts that refer to its unit's session: it goes first.
    for (Member& m : members_) m.procedure.reset();
    for (Member& m : members_) m.link.reset();
}

void FleetRun::Start(const ProcedureFactory& factory) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const VenueUnit& unit = venue_.units[i];
        Member& m = members_[i];
        // The index makes each network lane unique, such as "net:HOST#2", so network units never
        // wait for each other. Other units at the same place share a lane.
        m.lane = unit.kind == VenueUnit::Kind::Network ? "net:" + unit.host + "#" + std::to_string(i) : unit.Where();
        m.procedure = factory(unit);
        if (auto refusal = m.procedure->Refusal()) {
            m.started = true;
            UnitStatus status;
            status.phase = UnitPhase::Failed;
            status.outcome = *refusal;
            Update(i, status);
        }
    }
    StartWaiting();
    // Covers an empty venue too, where no unit would ever arm the timer and onFinished would not
    // come.
    if (Finished()) retire_->Start(0);
}

// An ended link stays allocated until the run is destroyed, so the phase decides and not the
// pointer alone.
bool FleetRun::LaneBusy(const std::string& lane) const {
    return std::any_of(members_.begin(), members_.end(), [&](const Member& m) {
        return m.link && m.lane == lane && !Ended(m.link->Status().phase);
    });
}

std::size_t FleetRun::Running() const {
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(), [](const Member& m) {
        return m.link && !Ended(m.link->Status().phase);
    }));
}

void FleetRun::StartWaiting() {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        // With 70 network units, 64 start and 6 are passed over; each later end brings another
        // pass.
        if (m.started || LaneBusy(m.lane) || Running() >= kMaxUnitsAtOnce) continue;
        m.started = true;
        m.link = std::make_unique<UnitLink>(venue_.units[i], timing_, timers_);
        UnitLink& link = *m.link;
        UnitProcedure& procedure = *m.procedure;
        link.onStatus = [this, i](const UnitStatus& status) { Update(i, status); };
        link.onReady = [&link, &procedure] { procedure.Begin(link); };
        // Must precede link.Start(), which already reads the probe setting.
        procedure.Prepare(link);
        link.Start();
    }
}

void FleetRun::Update(std::size_t index, const UnitStatus& status) {
    // Stored first, so a handler that asks Status(index) sees the new value.
    statuses_[index] = status;
    if (onStatus) onStatus(index, status);
    if (Ended(status.phase)) retire_->Start(0);
}

bool FleetRun::Finished() const {
    return std::all_of(statuses_.begin(), statuses_.end(), [](const UnitStatus& s) { return Ended(s.phase); });
}

std::size_t FleetRun::FailedCount() const {
    return static_cast<std::size_t>(std::count_if(statuses_.begin(), statuses_.end(),
                                                  [](const UnitStatus& s) { return s.phase == UnitPhase::Failed; }));
}

// Failure takes precedence over drift. A unit that has not ended would count as done, so call this
// after Finished().
RunOutcomes CountOutcomes(const FleetRun& run) {
    RunOutcomes outcomes;
    for (std::size_t i = 0; i < run.Size(); ++i) {
        const UnitStatus& s = run.Status(i);
        if (s.phase == UnitPhase::Failed) {
            ++outcomes.failed;
        } else if (s.drifted) {
            ++outcomes.drifted;
        } else {
            ++outcomes.done;
        }
    }
    return outcomes;
}

}  // namespace korvade
