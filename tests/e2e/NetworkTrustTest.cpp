// Over the network only the unit is listened to, and what answers in another protocol is told as such.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "E2eSupport.h"
#include "protocol/CommandCodes.h"
#include "sim/UnitFrame.h"

namespace korvade::e2e {
namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

QByteArray Raw(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A TCP port on 127.0.0.1 where nothing listens.
quint16 ClosedTcpPort() {
    QTcpServer server;
    if (!server.listen(kLoopback, 0)) return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

std::vector<std::string> NetArgs(quint16 tcpPort, quint16 udpPort) {
    return {"--host", "127.0.0.1", "--tcp-port", std::to_string(tcpPort), "--udp-port", std::to_string(udpPort)};
}

// The unit served by UDP alone; before each of its answers, a program on the same host but
// another port sends the tool a well-formed answer of another unit.
constexpr int kAnswerDelayMs = 20;

TEST(NetworkTrust, ForgedAnswersFromAnotherPortAreIgnored) {
    EnsureQtApp();
    VirtualUnit unit;
    QUdpSocket face;
    QUdpSocket forger;
    ASSERT_TRUE(face.bind(kLoopback, 0));
    ASSERT_TRUE(forger.bind(kLoopback, 0));
    int forged = 0;
    QObject::connect(&face, &QUdpSocket::readyRead, [&] {
        while (face.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = face.receiveDatagram();
            const QByteArray data = datagram.data();
            const auto port = static_cast<quint16>(datagram.senderPort());
            forger.writeDatagram(Raw(BuildUnitFrame(9, cmd::Ack, {})), datagram.senderAddress(), port);
            ++forged;
            // The unit answers a moment later, so that the forged answer is the first to come.
            const QHostAddress sender = datagram.senderAddress();
            for (const Bytes& chunk : unit.HandleFrame(Bytes(data.begin(), data.end()), FrameOrigin::Datagram))
                QTimer::singleShot(kAnswerDelayMs, &face, [&face, chunk, sender, port] {
                    face.writeDatagram(Raw(chunk), sender, port);
                });
        }
    });
    const quint16 tcpPort = ClosedTcpPort();
    ASSERT_NE(tcpPort, 0);
    unit.Record().SetGain(0, 55);  // -32.5 dB

    std::vector<std::string> args = NetArgs(tcpPort, face.localPort());
    args.push_back("read");
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("InA.gain: -32.5dB\n"), std::string::npos) << out.str();  // the unit's own record
    EXPECT_GT(forged, 10);  // the whole read ran under forged answers
}

// A TCP service that writes `answer` to whoever connects; UDP goes to a socket that never answers.
struct NotAUnit {
    explicit NotAUnit(QByteArray answer) {
        EnsureQtApp();
        if (!tcp.listen(kLoopback, 0) || !udp.bind(kLoopback, 0)) throw std::runtime_error("cannot listen");
        QObject::connect(&tcp, &QTcpServer::newConnection, [this, answer] {
            while (QTcpSocket* peer = tcp.nextPendingConnection()) peer->write(answer);
        });
    }
    int Run(std::ostringstream& err) {
        std::vector<std::string> args = NetArgs(tcp.serverPort(), udp.localPort());
        args.push_back("info");
        std::ostringstream out;
        return RunCli(args, out, err);
    }
    QTcpServer tcp;
    QUdpSocket udp;
};

TEST(NetworkTrust, AnswerInAnotherProtocolIsToldAsSuch) {
    struct Case {
        const char* name;
        QByteArray answer;
        const char* err;
    };
    const Case cases[] = {
        // A frame's start and a length byte, then no frame: no unit with id 0 answered.
        {"garbage shaped like a frame", QByteArray("\xa5\x5a\x10\x02\x33\x00\x04\x99\x98\x97\x96\x95\x94\x93\x92", 15),
         "korvade: no unit answered as device id 1 (something answered, but not in the unit's protocol)\n"},
        {"another service's greeting", QByteArray("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n"),
         "korvade: no unit answered as device id 1 (something answered, but not in the unit's protocol)\n"},
        {"a well-formed frame from unit 9", Raw(BuildUnitFrame(9, cmd::OpenLink, {})),
         "korvade: no unit answered as device id 1 (a unit with id 9 answered; try --id 9)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotAUnit service(c.answer);
        std::ostringstream err;
        EXPECT_EQ(service.Run(err), kExitNoUnit);
        EXPECT_EQ(err.str(), c.err);
    }
}

// Whatever listens on the unit's TCP port and closes each connection as soon as it is made: the
// connection sequence ends at once with that reason, not with a time-out much later.
TEST(NetworkTrust, AConnectionClosedWhileConnectingEndsTheAttemptWithTheReason) {
    EnsureQtApp();
    QTcpServer tcp;
    QUdpSocket udp;  // takes the frames and never answers
    ASSERT_TRUE(tcp.listen(kLoopback, 0));
    ASSERT_TRUE(udp.bind(kLoopback, 0));
    QObject::connect(&tcp, &QTcpServer::newConnection, [&tcp] {
        while (QTcpSocket* peer = tcp.nextPendingConnection()) peer->disconnectFromHost();
    });
    std::vector<std::string> args = NetArgs(tcp.serverPort(), udp.localPort());
    // Answers are waited for longer than the whole connection may take: only the close can end it
    // with its reason (without it the tool would give up waiting for the unit's state).
    args.insert(args.end(), {"--timeout", "60000", "info"});
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(args, out, err), kExitNoUnit);
    EXPECT_EQ(err.str(), "korvade: the unit closed the connection before the unit answered\n");
}

}  // namespace
}  // namespace korvade::e2e
