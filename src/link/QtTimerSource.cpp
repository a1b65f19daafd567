#include <QTimer>
#include <chrono>

#include "link/LinkTimer.h"

namespace korvade {
namespace {

class QtLinkTimer : public LinkTimer {
  public:
    QtLinkTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The handler may destroy this timer; run a copy of it.
            auto handler = onTimeout;
            if (handler) handler();
        });
    }
    void Start(int ms) override { timer_.start(std::max(ms, 0)); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

// Holds nothing: every session that uses it gets timers of its own and reads one monotonic clock.
class QtTimers : public TimerSource {
  public:
    std::unique_ptr<LinkTimer> CreateTimer() override { return std::make_unique<QtLinkTimer>(); }
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

TimerSource& QtTimerSource() {
    static QtTimers timers;  // stateless: shared by the sessions of a process without coupling them
    return timers;
}

}  // namespace korvade
