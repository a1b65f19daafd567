#pragma once

namespace korvade {

// Handles the events of this thread, sleeping until one comes, for at most `maxMs` milliseconds:
// a waiting loop built on it costs no CPU while nothing happens. Needs a QCoreApplication.
void WaitForEvents(int maxMs);

}  // namespace korvade
