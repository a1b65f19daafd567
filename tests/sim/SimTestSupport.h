#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Message.h"
#include "sim/UnitFrame.h"
#include "sim/VirtualUnit.h"

namespace korvade::simtest {

inline Bytes Hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// A frame as the editor sends it.
inline Bytes EditorFrame(std::uint8_t id, std::uint8_t code, Bytes payload = {}) {
    return Message(id, code, std::move(payload)).BuildFrame();
}

// Sends one frame and expects exactly one frame back; returns it decoded.
inline Message Ask(VirtualUnit& unit, const Bytes& frame, FrameOrigin origin = FrameOrigin::Stream) {
    auto out = unit.HandleFrame(frame, origin);
    if (out.size() != 1) throw std::runtime_error("expected one answer, got " + std::to_string(out.size()));
    return Message::Decode(out[0]);
}
inline Message Ask(VirtualUnit& unit, std::uint8_t code, Bytes payload = {}) {
    return Ask(unit, EditorFrame(unit.DeviceId(), code, std::move(payload)));
}

inline UnitOptions WithId(std::uint8_t id) {
    UnitOptions options;
    options.deviceId = id;
    return options;
}
inline UnitOptions LockedWith(std::array<std::uint8_t, 4> code) {
    UnitOptions options;
    options.lockCode = code;
    return options;
}
// Fault settings from a few changes of the defaults.
inline UnitFaults Faults(const std::function<void(UnitFaults&)>& change) {
    UnitFaults faults;
    change(faults);
    return faults;
}

// The application object the event-loop tests need; made once, never destroyed.
inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "sim_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

}  // namespace korvade::simtest
