#include "common/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "link/EventWait.h"

namespace korvade::test {

void EnsureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "korvade_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        WaitForEvents(20);
    }
    return true;
}

void RunFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const auto left = deadline.remainingTime();
        WaitForEvents(static_cast<int>(left < 20 ? left : 20));
    }
}

}  // namespace korvade::test
