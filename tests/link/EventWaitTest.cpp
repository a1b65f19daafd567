#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "common/EventLoop.h"
#include "link/EventWait.h"

namespace korvade {
namespace {

// A waiting loop sleeps while nothing happens: over 300 ms of quiet, waits of at most 50 ms each
// come back a handful of times, not thousands (a loop that polls would spin a core).
TEST(EventWait, SleepsWhileNothingHappensAndWakesForAnEvent) {
    test::EnsureQtApp();
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (clock.elapsed() < 300) {
        WaitForEvents(50);
        ++rounds;
    }
    EXPECT_LE(rounds, 20);

    // An event that comes is handled in the wait.
    bool fired = false;
    QTimer::singleShot(10, [&fired] { fired = true; });
    for (int i = 0; i < 100 && !fired; ++i) WaitForEvents(1000);
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace korvade
