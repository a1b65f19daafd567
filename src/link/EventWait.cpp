#include "link/EventWait.h"

#include <QCoreApplication>
#include <QTimer>

namespace korvade {

void WaitForEvents(int maxMs) {
    // The timer's event ends the wait at the latest; with events pending it returns at once. (The
    // overload of processEvents with a time does not sleep: it returns when nothing is pending.)
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace korvade
