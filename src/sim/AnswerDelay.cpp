#include "sim/AnswerDelay.h"

#include <QObject>
#include <QTimer>
#include <memory>

#include "link/LinkTimer.h"

namespace korvade {
namespace {

// One delayed answer on a timer source: a child of the context, so it goes with it.
class PendingAnswer : public QObject {
  public:
    PendingAnswer(QObject* context, TimerSource& timers, int delayMs, std::function<void()> send)
        : QObject(context), timer_(timers.CreateTimer()) {
        timer_->onTimeout = [this, send = std::move(send)] {
            deleteLater();
            send();
        };
        timer_->Start(delayMs);
    }

  private:
    std::unique_ptr<LinkTimer> timer_;
};

}  // namespace

void AfterAnswerDelay(QObject* context, TimerSource* timers, int delayMs, std::function<void()> send) {
    if (delayMs <= 0) {
        send();
        return;
    }
    if (timers) {
        new PendingAnswer(context, *timers, delayMs, std::move(send));
        return;
    }
    QTimer::singleShot(delayMs, context, std::move(send));
}

}  // namespace korvade
