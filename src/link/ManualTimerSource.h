#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "link/LinkTimer.h"

namespace korvade {

// Timers driven by hand: Advance(ms) moves the clock and fires, in order of their due time, every
// timer that falls due on the way (a timer started by a handler fires in the same call when it
// falls due before the end). Timers due at the same moment fire in the order they were started.
// A timer may outlive its source; it then never fires.
class ManualTimerSource : public TimerSource {
  public:
    ManualTimerSource() = default;
    ~ManualTimerSource() override;
    ManualTimerSource(const ManualTimerSource&) = delete;
    ManualTimerSource& operator=(const ManualTimerSource&) = delete;

    std::unique_ptr<LinkTimer> CreateTimer() override;
    std::int64_t NowMs() const override { return now_; }

    void Advance(std::int64_t ms);
    // When the next running timer falls due; none while no timer runs.
    std::optional<std::int64_t> NextDueMs() const;
    // Number of timers currently running.
    std::size_t ActiveCount() const;

  private:
    class Timer;
    friend class Timer;
    std::int64_t now_ = 0;
    std::uint64_t nextSequence_ = 0;
    std::vector<Timer*> timers_;
};

}  // namespace korvade
