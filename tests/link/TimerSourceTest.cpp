/*
 * Checks the two timer sources, one driven by hand and one by the Qt event loop. Manual timers
 * fire inside Advance, which moves the clock from due time to due time, so their tests need no
 * real waiting. Qt timers need the application object first and fire while WaitUntil runs the
 * loop. In both, a timer fires once per Start, and a handler may start or destroy timers.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/LinkTimer.h"
#include "link/ManualTimerSource.h"

namespace korvade {
namespace {

using Fired = std::vector<std::pair<char, std::int64_t>>;

TEST(ManualTimers, FireInDueOrderIncludingTimersStartedOnTheWay) {
    ManualTimerSource timers;
    auto a = timers.CreateTimer();
    auto b = timers.CreateTimer();
    auto c = timers.CreateTimer();
    Fired fired;
    // At 10 this handler starts c for 5 more, so c is due at 15, before b at 20, and must fire
    // within the same Advance(30). Each handler sees the clock at its own due time, not at 30.
    a->onTimeout = [&] {
        fired.push_back({'a', timers.NowMs()});
        c->Start(5);
    };
    b->onTimeout = [&] { fired.push_back({'b', timers.NowMs()}); };
    c->onTimeout = [&] { fired.push_back({'c', timers.NowMs()}); };
    b->Start(20);
    a->Start(10);
    timers.Advance(30);
    EXPECT_EQ(fired, (Fired{{'a', 10}, {'c', 15}, {'b', 20}}));
    EXPECT_EQ(timers.NowMs(), 30);
    EXPECT_FALSE(a->IsActive());
}

TEST(ManualTimers, SameDueTimeFiresInStartOrderAndRestartMovesBack) {
    ManualTimerSource timers;
    auto a = timers.CreateTimer();
    auto b = timers.CreateTimer();
    Fired fired;
    a->onTimeout = [&] { fired.push_back({'a', timers.NowMs()}); };
    b->onTimeout = [&] { fired.push_back({'b', timers.NowMs()}); };
    a->Start(10);
    b->Start(10);
    a->Start(10);  // restarted: now due after b
    // Stops one step short of the due time, so the two Advance calls pin the limit: nothing at 9,
    // both at 10.
    timers.Advance(9);
    EXPECT_TRUE(fired.empty());
    timers.Advance(1);
    EXPECT_EQ(fired, (Fired{{'b', 10}, {'a', 10}}));
}

TEST(ManualTimers, StoppedOrDestroyedTimersNeverFire) {
    ManualTimerSource timers;
    auto a = timers.CreateTimer();
    auto b = timers.CreateTimer();
    int fired = 0;
    a->onTimeout = [&] {
        ++fired;
        b.reset();  // a handler may destroy another timer due at the same moment
    };
    b->onTimeout = [&] { ++fired; };
    // The start order decides which fires first, so a runs while b is still waiting and can
    // destroy it.
    a->Start(10);
    b->Start(10);
    timers.Advance(10);
    EXPECT_EQ(fired, 1);
    a->Start(5);
    a->Stop();
    timers.Advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST(ManualTimers, TimerMayOutliveItsSource) {
    std::unique_ptr<LinkTimer> timer;
    {
        ManualTimerSource timers;
        timer = timers.CreateTimer();
        timer->Start(10);
    }
    // The source went out of scope with the timer still running; the timer must then count as
    // stopped and not reach back to the source.
    EXPECT_FALSE(timer->IsActive());
    timer->Start(10);  // harmless
}

TEST(QtTimers, FireOnTheEventLoopAndStop) {
    test::EnsureQtApp();
    TimerSource& timers = QtTimerSource();
    auto once = timers.CreateTimer();
    auto stopped = timers.CreateTimer();
    int fired = 0;
    int stoppedFired = 0;
    once->onTimeout = [&] { ++fired; };
    stopped->onTimeout = [&] { ++stoppedFired; };
    // Started before `once` and with the same delay, so it would have been due by the time `once`
    // fires; that makes the zero count below meaningful.
    stopped->Start(1);
    stopped->Stop();
    once->Start(1);
    EXPECT_TRUE(once->IsActive());
    ASSERT_TRUE(test::WaitUntil([&] { return fired > 0; }));
    EXPECT_FALSE(once->IsActive());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stoppedFired, 0);
}

TEST(QtTimers, HandlerMayDestroyItsTimer) {
    test::EnsureQtApp();
    auto timer = QtTimerSource().CreateTimer();
    bool fired = false;
    timer->onTimeout = [&] {
        // The timer goes away inside its own timeout, so the source must not touch it once the
        // handler returns.
        timer.reset();
        fired = true;
    };
    timer->Start(0);
    ASSERT_TRUE(test::WaitUntil([&] { return fired; }));
    EXPECT_EQ(timer, nullptr);
}

}  // namespace
}  // namespace korvade
