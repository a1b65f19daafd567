#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/UnitLink.h"
#include "fleet/UnitStatus.h"
#include "fleet/Venue.h"

namespace korvade {

// What a fleet run does with one unit once it is on line and read. One object per unit.
class UnitProcedure {
  public:
    virtual ~UnitProcedure() = default;
    // Before anything is sent to the unit: why it is refused (a missing or damaged file), or nothing.
    virtual std::optional<std::string> Refusal() { return std::nullopt; }
    // Called before Start: how the link treats the unit.
    virtual void Prepare(UnitLink&) {}
    // The unit is on line and read: work through link.GetSession() and end with link.Succeed or
    // link.Fail.
    virtual void Begin(UnitLink& link) = 0;
};

using ProcedureFactory = std::function<std::unique_ptr<UnitProcedure>(const VenueUnit& unit)>;

// The most units a run has on line at once; the rest wait for a free place.
inline constexpr std::size_t kMaxUnitsAtOnce = 64;

// Runs one procedure on every unit of a venue at once, each on its own link and session, all on the
// caller's event loop. Units that share a serial port take turns; one unit's failure never stops
// another. Each unit's status is reported as it changes.
class FleetRun {
  public:
    FleetRun(Venue venue, FleetTiming timing, TimerSource& timers);
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Refuses what each procedure refuses at once (those units fail before anything is sent), then
    // starts the others.
    void Start(const ProcedureFactory& factory);
    // Every unit's part has ended.
    bool Finished() const;

    const Venue& GetVenue() const { return venue_; }
    std::size_t Size() const { return venue_.units.size(); }
    const UnitStatus& Status(std::size_t index) const { return statuses_[index]; }
    std::size_t FailedCount() const;

    std::function<void(std::size_t index, const UnitStatus& status)> onStatus;
    std::function<void()> onFinished;

  private:
    struct Member {
        std::unique_ptr<UnitProcedure> procedure;
        std::unique_ptr<UnitLink> link;
        std::string lane;  // units of one lane take turns
        bool started = false;
    };

    void StartWaiting();
    void Update(std::size_t index, const UnitStatus& status);
    bool LaneBusy(const std::string& lane) const;
    std::size_t Running() const;

    Venue venue_;
    FleetTiming timing_;
    TimerSource& timers_;
    std::vector<Member> members_;
    std::vector<UnitStatus> statuses_;
    std::unique_ptr<LinkTimer> retire_;  // goes on after a unit ended, outside its callbacks
    bool finishedReported_ = false;
};

// How the units of a run ended: well (and, for a check, the same as their design), drifted from it,
// or failed.
struct RunOutcomes {
    std::size_t done = 0;
    std::size_t drifted = 0;
    std::size_t failed = 0;
};
RunOutcomes CountOutcomes(const FleetRun& run);

}  // namespace korvade
