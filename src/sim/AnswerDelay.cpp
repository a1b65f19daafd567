#include "sim/AnswerDelay.h"

#include <QTimer>

namespace korvade {

void AfterAnswerDelay(QObject* context, int delayMs, std::function<void()> send) {
    if (delayMs <= 0) {
        send();
        return;
    }
    QTimer::singleShot(delayMs, context, std::move(send));
}

}  // namespace korvade
