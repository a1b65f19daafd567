#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "common/EventLoop.h"
#include "common/HexBytes.h"
#include "common/ScratchDir.h"
#include "common/UnitSetups.h"
#include "protocol/Message.h"
#include "sim/PtyServer.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "sim/VirtualUnit.h"

namespace korvade::e2e {

using test::CommandOf;
using test::CommandsOf;
using test::EnsureQtApp;
using test::FaultsWith;
using test::HexText;
using test::LockedWith;
using test::ScratchDir;
using test::WaitUntil;
using test::WithId;

// A virtual unit served on a pseudo-terminal and on TCP/UDP loopback ports, and the command-line
// tool run in the same process (its event loop also serves the unit).
class UnitFixture {
public:
    explicit UnitFixture(UnitOptions options = {}) : unit(options), pty(unit), tcp(unit, &twins), udp(unit, &twins) {
        EnsureQtApp();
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
        int status = RunCli(link, out, err, in);
        // Let the unit take what the tool wrote last (the closing poll).
        test::RunFor(50);
        return status;
    }

    const std::vector<std::string>& Journal() const { return unit.GetJournal().Lines(); }

    VirtualUnit unit;
    TwinFilter twins;
    PtyServer pty;
    UnitTcpServer tcp;
    UnitUdpServer udp;
    std::ostringstream out, err;
    std::istringstream in;  // the tool's standard input
};

}  // namespace korvade::e2e
