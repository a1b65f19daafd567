#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <QHostAddress>
#include <QUdpSocket>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "common/EventLoop.h"
#include "common/HexBytes.h"
#include "common/ScratchDir.h"
#include "common/UnitSetups.h"
#include "protocol/Commands.h"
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
        // The unit has taken what the tool wrote last (the closing poll) once a known frame sent
        // after it on each path the tool may have used has arrived.
        EXPECT_TRUE(SendMarkersAndWait()) << "the unit never received the frames sent after the tool's";
        return status;
    }

    // The frames the unit received, without those markers.
    std::vector<std::string> Journal() const {
        std::vector<std::string> lines = unit.GetJournal().Lines();
        std::erase_if(lines, [this](const std::string& line) {
            return std::find(markers_.begin(), markers_.end(), line) != markers_.end();
        });
        return lines;
    }

    VirtualUnit unit;
    TwinFilter twins;
    PtyServer pty;
    UnitTcpServer tcp;
    UnitUdpServer udp;
    std::ostringstream out, err;
    std::istringstream in;  // the tool's standard input

  private:
    // A keep-alive poll to device id 0, which no unit has: the unit records it and answers nothing.
    // A byte of its own makes each one unique (and never the twin of another).
    std::string NextMarker() {
        Bytes frame = PlainCommand(0, cmd::Poll, static_cast<std::uint8_t>(markers_.size())).BuildFrame();
        markers_.push_back(HexText(frame));
        return markers_.back();
    }

    // Sends a marker behind the tool's frames over the pseudo-terminal and one as a datagram, and
    // waits until the unit has recorded both: whatever the tool sent on either path came before.
    bool SendMarkersAndWait() {
        const std::vector<std::string> sent = {NextMarker(), NextMarker()};
        const Bytes serial = test::Hex(sent[0]);
        const int fd = ::open(pty.SlavePath().c_str(), O_WRONLY | O_NOCTTY);
        if (fd < 0) return false;
        const bool written = ::write(fd, serial.data(), serial.size()) == static_cast<ssize_t>(serial.size());
        ::close(fd);
        const Bytes datagram = test::Hex(sent[1]);
        QUdpSocket socket;
        socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()), static_cast<qint64>(datagram.size()),
                             QHostAddress(QHostAddress::LocalHost), udp.Port());
        const auto& lines = unit.GetJournal().Lines();
        return written && WaitUntil([&] {
                   return std::all_of(sent.begin(), sent.end(), [&](const std::string& marker) {
                       return std::find(lines.begin(), lines.end(), marker) != lines.end();
                   });
               });
    }

    std::vector<std::string> markers_;
};

}  // namespace korvade::e2e
