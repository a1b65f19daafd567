/*
 * Runs timers on a simulated clock that moves only in Advance, so timed code can be stepped
 * without waiting. Each timer registers a raw pointer with its source and removes it on
 * destruction; a source that goes first clears the back pointers, after which Start does nothing.
 */
#include "link/ManualTimerSource.h"

#include <algorithm>

namespace korvade {

class ManualTimerSource::Timer : public LinkTimer {
  public:
    explicit Timer(ManualTimerSource* source) : source_(source) { source_->timers_.push_back(this); }
    ~Timer() override {
        if (!source_) return;
        auto& list = source_->timers_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    void Start(int ms) override {
        if (!source_) return;
        active_ = true;
        due_ = source_->now_ + std::max(ms, 0);
        sequence_ = source_->nextSequence_++;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    ManualTimerSource* source_;
    bool active_ = false;
    std::int64_t due_ = 0;
    std::uint64_t sequence_ = 0;
};

ManualTimerSource::~ManualTimerSource() {
    for (Timer* timer : timers_) {
        timer->source_ = nullptr;
        timer->active_ = false;
    }
}

std::unique_ptr<LinkTimer> ManualTimerSource::CreateTimer() {
    return std::make_unique<Timer>(this);
}

void ManualTimerSource::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + std::max<std::int64_t>(ms, 0);
    // The list is searched afresh after each handler, since a handler may start, stop, create or
    // destroy timers. With Advance(1000) from 0, a 300 ms timer that restarts itself fires at 300,
    // 600 and 900.
    for (;;) {
        Timer* next = nullptr;
        for (Timer* timer : timers_) {
            if (!timer->active_ || timer->due_ > end) continue;
            if (!next || timer->due_ < next->due_ || (timer->due_ == next->due_ && timer->sequence_ < next->sequence_))
                next = timer;
        }
        if (!next) break;
        // The clock stands at the due time while the handler runs, so a restart counts from there
        // and not from the end of the step.
        now_ = next->due_;
        next->active_ = false;
        // The handler may destroy the timer (or its owner); run a copy of it.
        auto handler = next->onTimeout;
        if (handler) handler();
    }
    now_ = end;
}

std::optional<std::int64_t> ManualTimerSource::NextDueMs() const {
    std::optional<std::int64_t> next;
    for (const Timer* timer : timers_)
        if (timer->active_ && (!next || timer->due_ < *next)) next = timer->due_;
    return next;
}

std::size_t ManualTimerSource::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer* t) { return t->active_; }));
}

}  // namespace korvade
