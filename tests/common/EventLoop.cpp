#include "common/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "common/HexBytes.h"
#include "link/EventWait.h"
#include "link/Session.h"
#include "protocol/Commands.h"

namespace korvade::test {

void EnsureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "korvade_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    // Torn down when the last test has run, before the program's static objects go: a host name
    // lookup still running in Qt's pool at exit (a search starts one) would meet them destroyed.
    class ApplicationTeardown : public testing::Environment {
      public:
        void TearDown() override { delete QCoreApplication::instance(); }
    };
    testing::AddGlobalTestEnvironment(new ApplicationTeardown);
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

namespace {
PlainCommand Marker(int deviceId) {
    constexpr std::uint8_t kMarkerByte = 0xA5;
    return PlainCommand(static_cast<std::uint8_t>(deviceId), cmd::Poll, kMarkerByte);
}
}  // namespace

std::string MarkerLine(int deviceId) { return HexText(Marker(deviceId).BuildFrame()); }

bool SendMarkerAndWait(Session& session, const std::vector<std::string>& journal, int timeoutMs) {
    QCoreApplication::sendPostedEvents();
    const std::string marker = MarkerLine(session.CurrentDeviceId());
    const std::size_t from = journal.size();  // an earlier marker is already in the journal
    session.SendCommand(Marker(session.CurrentDeviceId()), true);
    return WaitUntil(
        [&] {
            for (std::size_t i = from; i < journal.size(); ++i)
                if (journal[i] == marker) return session.Idle();
            return false;
        },
        timeoutMs);
}

}  // namespace korvade::test
