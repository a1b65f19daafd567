#pragma once
// Qt's event loop for tests of sockets, timers and processes. Needs QtCore.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korvade {
class Session;
}

namespace korvade::test {

// Makes the program's one QCoreApplication unless an application object exists already (a GUI test
// program makes its own QApplication first). Never destroyed.
void EnsureQtApp();

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Runs the event loop for `ms`, for whatever is on its way to arrive.
void RunFor(int ms);

// The proof that nothing was sent is a known later frame: delivers the events already posted (a
// frame one of them would send is queued first), hands the session a keep-alive poll (0x12) with a
// byte no action sends, behind whatever it had queued, and waits until `journal` (the unit's
// received frames, a hex line each) holds that poll and the session is idle again. Every frame the
// session sent before is then in the journal. Tests that leave keep-alive polls out of the frames
// they compare need not remove it. False when the poll never arrived.
bool SendMarkerAndWait(Session& session, const std::vector<std::string>& journal, int timeoutMs = 10000);

// The journal line of that keep-alive poll for a unit with this device id.
std::string MarkerLine(int deviceId);

}  // namespace korvade::test
