#pragma once
#include <functional>

class QObject;

namespace korvade {

class TimerSource;

// Runs `send` after `delayMs` on the event loop of `context`'s thread (dropped when `context` is
// destroyed first); with no delay it runs at once. `timers` null: Qt's timers; otherwise the
// given source's (a test clock).
void AfterAnswerDelay(QObject* context, TimerSource* timers, int delayMs, std::function<void()> send);

}  // namespace korvade
