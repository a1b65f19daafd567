#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "protocol/Message.h"
#include "sim/PtyServer.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "sim/VirtualUnit.h"

namespace korvade::e2e {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "e2e_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline UnitFaults FaultsWith(const std::function<void(UnitFaults&)>& change) {
    UnitFaults faults;
    change(faults);
    return faults;
}
inline UnitOptions LockedWith(std::array<std::uint8_t, 4> code) {
    UnitOptions options;
    options.lockCode = code;
    return options;
}
inline UnitOptions WithDeviceId(std::uint8_t id) {
    UnitOptions options;
    options.deviceId = id;
    return options;
}

// Runs the event loop until `done` or 10 s.
inline bool Spin(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// The command code (byte 5) of every journal line.
inline std::vector<std::string> Codes(const std::vector<std::string>& journal) {
    std::vector<std::string> codes;
    for (const std::string& line : journal) codes.push_back(line.size() >= 17 ? line.substr(15, 2) : line);
    return codes;
}

inline std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// A virtual unit served on a pseudo-terminal and on TCP/UDP loopback ports, and the command-line
// tool run in the same process (its event loop also serves the unit).
class UnitFixture {
public:
    explicit UnitFixture(UnitOptions options = {}) : unit(options), pty(unit), tcp(unit, &twins), udp(unit, &twins) {
        EnsureApp();
        std::string error;
        if (!pty.Open(error)) throw std::runtime_error("pty: " + error);
        if (!tcp.Listen(0, error)) throw std::runtime_error("tcp: " + error);
        if (!udp.Bind(0, error)) throw std::runtime_error("udp: " + error);
    }

    std::vector<std::string> SerialArgs() const { return {"--port", pty.SlavePath()}; }
    std::vector<std::string> NetArgs() const {
        return {"--host", "127.0.0.1", "--tcp-port", std::to_string(tcp.Port()), "--udp-port", std::to_string(udp.Port())};
    }

    int Run(std::vector<std::string> link, const std::vector<std::string>& command) {
        link.insert(link.end(), command.begin(), command.end());
        out.str("");
        err.str("");
        int status = RunCli(link, out, err);
        // Let the unit take what the tool wrote last (the closing poll).
        Spin([] { return false; }, 50);
        return status;
    }

    const std::vector<std::string>& Journal() const { return unit.GetJournal().Lines(); }

    VirtualUnit unit;
    TwinFilter twins;
    PtyServer pty;
    UnitTcpServer tcp;
    UnitUdpServer udp;
    std::ostringstream out, err;
};

}  // namespace korvade::e2e
