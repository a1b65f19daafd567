#pragma once
// Qt's event loop for tests of sockets, timers and processes. Needs QtCore.
#include <functional>

namespace korvade::test {

// Makes the program's one QCoreApplication unless an application object exists already (a GUI test
// program makes its own QApplication first). Never destroyed.
void EnsureQtApp();

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Runs the event loop for `ms`, for whatever is on its way to arrive.
void RunFor(int ms);

}  // namespace korvade::test
