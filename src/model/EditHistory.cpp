#include "model/EditHistory.h"

#include <algorithm>
#include <utility>

#include "model/LinkGroup.h"
#include "model/ParameterCommands.h"

namespace korvade {

namespace {

// Positions in TuningCommands whose command differs between the two records.
std::vector<std::size_t> ChangedCommands(const PresetRecord& a, const PresetRecord& b) {
    std::vector<ParameterCommand> first = TuningCommands(a, 0);
    std::vector<ParameterCommand> second = TuningCommands(b, 0);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].message.payload != second[i].message.payload) changed.push_back(i);
    return changed;
}

// True when an already sent command reaches `list[i]`'s channel through its link group with the same
// value: the unit applies a group-wide command to every member, so one command serves the group.
bool ReachedBySent(const std::vector<ParameterCommand>& list, const std::vector<std::size_t>& sent, std::size_t i,
                   const PresetRecord& record) {
    const ParameterCommand& wanted = list[i];
    if (!wanted.groupWide) return false;
    return std::any_of(sent.begin(), sent.end(), [&](std::size_t j) {
        const ParameterCommand& done = list[j];
        if (!done.groupWide || done.message.command != wanted.message.command) return false;
        const Bytes& a = done.message.payload;
        const Bytes& b = wanted.message.payload;
        // Byte 0 is the channel; the value follows.
        if (a.size() != b.size() || a.empty() || !std::equal(a.begin() + 1, a.end(), b.begin() + 1)) return false;
        std::vector<int> group = LinkGroupOf(record, done.channel);
        return std::find(group.begin(), group.end(), wanted.channel) != group.end();
    });
}

}  // namespace

EditHistory::EditHistory(UnitState& unit, ParameterOperations& operations, Clock now)
    : unit_(unit), operations_(operations), now_(std::move(now)), snapshot_(unit.record) {
    operations_.onBeforeEdit = [this] { BeforeEdit(); };
    operations_.onAfterEdit = [this] { AfterEdit(); };
}

EditHistory::~EditHistory() {
    operations_.onBeforeEdit = nullptr;
    operations_.onAfterEdit = nullptr;
}

void EditHistory::BeginGesture() {
    if (inGesture_) return;  // one press seen again on its way to a parent widget
    inGesture_ = true;
    gestureStepOnTop_ = false;
}

void EditHistory::EndGesture() {
    if (!inGesture_) return;
    inGesture_ = false;
    bool dropped = gestureStepOnTop_ && undo_.back().changed.empty();  // the gesture ended where it began
    gestureStepOnTop_ = false;
    if (!dropped) return;
    undo_.pop_back();
    joinable_ = false;
    Notify();
}

void EditHistory::BeforeEdit() { snapshot_ = unit_.record; }

void EditHistory::AfterEdit() {
    const PresetRecord& now = unit_.record;
    std::vector<std::size_t> changed = ChangedCommands(snapshot_, now);
    const std::int64_t at = now_();
    bool extend = inGesture_ && gestureStepOnTop_;
    if (!extend) {
        if (changed.empty()) return;
        extend = joinable_ && !undo_.empty() && undo_.back().changed == changed &&
                 at - undo_.back().lastEditMs <= kJoinIntervalMs;
    }
    if (extend) {
        Step& top = undo_.back();
        top.after = now;
        top.changed = ChangedCommands(top.before, now);
        top.lastEditMs = at;
    } else {
        undo_.push_back(Step{snapshot_, now, std::move(changed), at});
        if (undo_.size() > kMaxSteps) undo_.pop_front();
    }
    redo_.clear();
    gestureStepOnTop_ = inGesture_;
    joinable_ = true;
    if (!inGesture_ && undo_.back().changed.empty()) {
        // Joined edits that came back to where the step began leave nothing to undo.
        undo_.pop_back();
        joinable_ = false;
    }
    Notify();
}

bool EditHistory::Undo() { return Move(undo_, redo_, &Step::before); }

bool EditHistory::Redo() { return Move(redo_, undo_, &Step::after); }

bool EditHistory::Move(std::deque<Step>& from, std::deque<Step>& to, PresetRecord Step::*side) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    gestureStepOnTop_ = false;
    joinable_ = false;
    const PresetRecord& other = side == &Step::before ? step.after : step.before;
    Restore(other, step.*side);
    to.push_back(std::move(step));
    Notify();
    if (onRecordRestored) onRecordRestored();
    return true;
}

void EditHistory::Clear() {
    undo_.clear();
    redo_.clear();
    gestureStepOnTop_ = false;
    joinable_ = false;
    Notify();
}

void EditHistory::Restore(const PresetRecord& from, const PresetRecord& to) {
    // Only what the step changed goes back: a field changed since by other means (a stored preset's
    // name) keeps its value.
    PresetRecord target = unit_.record;
    for (std::size_t i = 0; i < rec::kSize; ++i)
        if (IsTuningByte(i) && from.bytes[i] != to.bytes[i]) target.bytes[i] = to.bytes[i];
    CommandSink* sink = operations_.Sink();
    const std::uint8_t id = sink ? sink->CurrentDeviceId() : 0;
    std::vector<ParameterCommand> current = TuningCommands(unit_.record, id);
    std::vector<ParameterCommand> wanted = TuningCommands(target, id);
    unit_.record = target;
    if (!sink) return;
    std::vector<std::size_t> sent;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (current[i].message.payload == wanted[i].message.payload || ReachedBySent(wanted, sent, i, target)) continue;
        sink->SendCommand(wanted[i].message, wanted[i].append);
        sent.push_back(i);
    }
}

void EditHistory::Notify() {
    if (onAvailabilityChanged) onAvailabilityChanged();
}

}  // namespace korvade
