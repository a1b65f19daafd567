#pragma once
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "common/EventLoop.h"
#include "link/EventWait.h"
#include "link/ManualTimerSource.h"
#include "text/TextTables.h"

namespace korvade::test {

// The one application object of the GUI tests, on the offscreen platform.
inline void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Torn down when the last test has run, before the program's static objects go: a host name
    // lookup still running in Qt's pool at exit (a scanning editor starts one) would otherwise meet
    // the statics it uses already destroyed, and the platform plugin would outlive the application.
    class ApplicationTeardown : public testing::Environment {
      public:
        void TearDown() override { delete QCoreApplication::instance(); }
    };
    testing::AddGlobalTestEnvironment(new ApplicationTeardown);
}

// Runs the event loop until `done` holds or `timeoutMs` of real time pass, moving the test clock on
// in steps of 10 ms whenever `mayPass` allows (typically: no frame waits for an answer that is on its
// way); true when `done` held.
inline bool RunClockUntil(ManualTimerSource& clock, const std::function<bool()>& mayPass,
                          const std::function<bool()>& done, int timeoutMs = 10000) {
    constexpr int kStepMs = 10;
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > timeoutMs) return false;
        if (mayPass()) {
            clock.Advance(kStepMs);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else {
            WaitForEvents(20);
        }
    }
    return true;
}

// Leaves the interface language as every start has it.
struct EnglishAfterTest {
    ~EnglishAfterTest() { SetCurrentLanguage(language::English); }
};

}  // namespace korvade::test
