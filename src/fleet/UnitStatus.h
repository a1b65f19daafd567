#pragma once
#include <optional>
#include <string>
#include <vector>

namespace korvade {

// Where one unit of a fleet run stands.
enum class UnitPhase {
    Waiting,     // not started yet (its place is busy with another unit, or the run has not begun)
    Connecting,  // looking for the unit and asking who it is
    Reading,     // reading its state
    Working,     // the run's procedure is under way
    Done,
    Failed,
};

// True once a unit's part of the run is over, well or not.
inline bool Ended(UnitPhase phase) { return phase == UnitPhase::Done || phase == UnitPhase::Failed; }

// What a unit said about itself, as far as the run got.
struct UnitIdentity {
    std::string model;                 // "KORVADE V010 1.00"
    std::optional<int> deviceId;       // the id it answered with
    std::optional<int> activePreset;   // 0 = F00, 1..30
    std::string presetName;            // of the active preset, blanks trimmed
    bool locked = false;
};

// One row of the status table and of the Units window.
struct UnitStatus {
    UnitPhase phase = UnitPhase::Waiting;
    std::string step;     // what it does now: "reading slot 3 of 12"
    std::string outcome;  // once ended: what it did, or why it failed
    UnitIdentity identity;
    // A check's differences from the design, one line each (see CompareWithDesign).
    std::vector<std::string> findings;
    bool drifted = false;
};

// "waiting", "connecting", "reading", "working", "done", "failed".
const char* PhaseName(UnitPhase phase);

}  // namespace korvade
