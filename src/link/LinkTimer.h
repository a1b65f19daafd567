#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace korvade {

// A one-shot timer: the link layer's only notion of time. Real runs use Qt timers on the event
// loop; tests use ManualTimerSource and advance time themselves, so time-outs, re-sends and polls
// run deterministically without sleeping.
class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    // Starts the timer, or restarts it when it is running.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    // Called once when the timer expires (it is then no longer active).
    std::function<void()> onTimeout;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<LinkTimer> CreateTimer() = 0;
    // Milliseconds of a monotonic clock.
    virtual std::int64_t NowMs() const = 0;
};

// Timers on the Qt event loop of the calling thread.
TimerSource& QtTimerSource();

}  // namespace korvade
