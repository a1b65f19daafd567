#include <QElapsedTimer>
#include <QTimer>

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

class QtTimers : public TimerSource {
  public:
    QtTimers() { clock_.start(); }
    std::unique_ptr<LinkTimer> CreateTimer() override { return std::make_unique<QtLinkTimer>(); }
    std::int64_t NowMs() const override { return clock_.elapsed(); }

  private:
    QElapsedTimer clock_;
};

}  // namespace

TimerSource& QtTimerSource() {
    static QtTimers timers;
    return timers;
}

}  // namespace korvade
