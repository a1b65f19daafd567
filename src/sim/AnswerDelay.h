#pragma once
#include <functional>

class QObject;

namespace korvade {

// Runs `send` after `delayMs` on the event loop of `context`'s thread (dropped when `context` is
// destroyed first); with no delay it runs at once.
void AfterAnswerDelay(QObject* context, int delayMs, std::function<void()> send);

}  // namespace korvade
