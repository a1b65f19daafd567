#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "model/ParameterOperations.h"
#include "model/UnitState.h"

namespace korvade {

// Undo and redo of parameter edits. Hooked to the parameter operations, it keeps one step for each
// edit that changed the tuning of the record (the preset image and the EQ bypass mask; not the unit
// settings such as delay unit, memory mode or test signal). Undo and redo write the step's other
// side into the record and send the commands that differ, as an edit would; they make no new step.
//
// Steps are joined: all edits of a gesture (BeginGesture .. EndGesture, a mouse press to its
// release) are one step, and an edit that changes exactly the commands the previous step changed,
// within kJoinIntervalMs of it, extends that step (a held arrow key, a turn of the wheel).
class EditHistory {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::size_t kMaxSteps = 200;
    static constexpr std::int64_t kJoinIntervalMs = 800;

    EditHistory(UnitState& unit, ParameterOperations& operations, Clock now);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    void BeginGesture();
    void EndGesture();

    // False when there was nothing to undo (redo).
    bool Undo();
    bool Redo();
    // Forgets every step (a preset was loaded, recalled or restored, or the unit was read).
    void Clear();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoSteps() const { return undo_.size(); }

    // CanUndo or CanRedo may have changed.
    std::function<void()> onAvailabilityChanged;
    // Undo or redo has written the record: the controls must show it again.
    std::function<void()> onRecordRestored;

private:
    struct Step {
        PresetRecord before;
        PresetRecord after;
        std::vector<std::size_t> changed;  // positions in TuningCommands that differ
        std::int64_t lastEditMs = 0;
    };

    void BeforeEdit();
    void AfterEdit();
    // Writes into the record the tuning bytes that differ between `from` and `to`, with their value
    // in `to`, and sends the commands that changed.
    void Restore(const PresetRecord& from, const PresetRecord& to);
    // Takes the last step of `from` back to its `side` (before: undo, after: redo) and keeps it in `to`.
    bool Move(std::deque<Step>& from, std::deque<Step>& to, PresetRecord Step::*side);
    void Notify();

    UnitState& unit_;
    ParameterOperations& operations_;
    Clock now_;
    PresetRecord snapshot_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    bool inGesture_ = false;
    bool gestureStepOnTop_ = false;  // the top step belongs to the open gesture
    bool joinable_ = false;          // the top step may take the next edit
};

}  // namespace korvade
