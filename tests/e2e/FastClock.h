#pragma once
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "cli/DeviceConnection.h"
#include "link/ManualTimerSource.h"

namespace korvade::e2e {

// Serves events as they come in real time; whenever nothing has happened for a few milliseconds
// (the in-process unit has answered whatever it will answer), jumps to the next timer.
class FastClock {
  public:
    FastClock() {
        pump_.timers = &timers;
        pump_.wait = [this](int maxMs) { Wait(maxMs); };
        UseEventPump(&pump_);
    }
    ~FastClock() { UseEventPump(nullptr); }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

    ManualTimerSource timers;

  private:
    void Wait(int maxMs) {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        for (int quiet = 0; quiet < 4; ++quiet) {
            if (dispatcher->processEvents(QEventLoop::AllEvents)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::optional<std::int64_t> next = timers.NextDueMs();
        timers.Advance(next ? std::max<std::int64_t>(*next - timers.NowMs(), 0) : maxMs);
    }

    EventPump pump_;
};

}  // namespace korvade::e2e
