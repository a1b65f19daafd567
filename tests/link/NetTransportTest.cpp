// The network transport against a unit played by the test on 127.0.0.1.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTcpServer>
#include <memory>

#include "LinkTestSupport.h"
#include "link/NetTransport.h"

namespace korvade {
namespace {

using test::Hex;
using test::WaitUntil;

const QHostAddress kLoopback(QHostAddress::LocalHost);

QByteArray Raw(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
Bytes FromRaw(const QByteArray& raw) {
    return Bytes(raw.begin(), raw.end());
}

class NetLink : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureQtApp();
        ASSERT_TRUE(unitUdp.bind(kLoopback, 0));
        ASSERT_TRUE(unitTcp.listen(kLoopback, 0));
        transport = std::make_unique<NetTransport>(kLoopback, NetPorts{unitUdp.localPort(), unitTcp.serverPort()});
        transport->onLog = [this](const std::string& line) { log.push_back(line); };
        transport->onReceived = [this](std::span<const std::uint8_t> b) { received.emplace_back(b.begin(), b.end()); };
        transport->onStatus = [this](const std::string& text) { status.push_back(text); };
    }

    // Opens the transport and takes its TCP connection on the unit's side.
    void Connect() {
        ASSERT_TRUE(transport->Open()) << transport->ErrorText();
        ASSERT_TRUE(WaitUntil([&] { return unitTcp.hasPendingConnections() && transport->TcpConnected(); }));
        peer.reset(unitTcp.nextPendingConnection());
    }

    // A datagram to the transport from `from` (a socket of the test).
    void SendUdp(QUdpSocket& from, const Bytes& bytes) {
        from.writeDatagram(Raw(bytes), kLoopback, transport->UdpLocalPort());
    }

    // The unit's end of the TCP connection has seen it close: whatever the transport sent before
    // has arrived, and a report the close causes on the transport's side has been made.
    bool PeerSawClose() {
        return WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; });
    }

    Bytes ReadTcp(std::size_t count) {
        Bytes got;
        WaitUntil([&] {
            const QByteArray data = peer->readAll();
            got.insert(got.end(), data.begin(), data.end());
            return got.size() >= count;
        });
        return got;
    }

    QUdpSocket unitUdp;
    QTcpServer unitTcp;
    std::unique_ptr<QTcpSocket> peer;
    std::unique_ptr<NetTransport> transport;
    std::vector<std::string> log;
    std::vector<std::string> status;
    std::vector<Bytes> received;
};

const Bytes kRequest = Hex("10 02 00 01 01 13 10 03 12 ");
const Bytes kAnswer = Hex("10 02 01 00 03 14 02 00 10 03 07 ");

TEST_F(NetLink, SendsEachFrameByUdpAndTcp) {
    Connect();
    EXPECT_EQ(status.front(), "Network Connecting");
    EXPECT_EQ(status.back(), "Connecting IP:127.0.0.1");
    transport->WriteFrame(kRequest);
    ASSERT_TRUE(WaitUntil([&] { return unitUdp.hasPendingDatagrams(); }));
    const QNetworkDatagram datagram = unitUdp.receiveDatagram();
    EXPECT_EQ(FromRaw(datagram.data()), kRequest);
    EXPECT_EQ(datagram.senderPort(), transport->UdpLocalPort());
    EXPECT_EQ(ReadTcp(kRequest.size()), kRequest);
    // Without the leading 0x10 and the checksum.
    EXPECT_EQ(log, std::vector<std::string>{"NET W 02 00 01 01 13 10 03 "});
}

TEST_F(NetLink, TakesWholeDatagramsFromTheUnitOnly) {
    Connect();
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QUdpSocket forger;  // the unit's address, another port
    ASSERT_TRUE(forger.bind(kLoopback, 0));
    SendUdp(stranger, kAnswer);  // another sender: dropped unseen
    SendUdp(forger, kAnswer);    // the unit's address from another port: dropped unseen
    SendUdp(unitUdp, Bytes(kAnswer.begin(), kAnswer.end() - 1));  // shorter than its length byte: logged only
    SendUdp(unitUdp, kAnswer);
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<Bytes>{kAnswer});
    EXPECT_EQ(log, (std::vector<std::string>{"UDP R 10 02 01 00 03 14 02 00 10 03 ",
                                             "UDP R 10 02 01 00 03 14 02 00 10 03 07 "}));
}

TEST_F(NetLink, PassesTcpDataOnAndRepeatsTheLastFrameOnAShortRead) {
    Connect();
    transport->WriteFrame(kRequest);
    ASSERT_EQ(ReadTcp(kRequest.size()), kRequest);
    log.clear();
    peer->write(Raw(Hex("06 ")));  // five bytes or fewer: send the last frame again
    EXPECT_EQ(ReadTcp(kRequest.size()), kRequest);
    EXPECT_EQ(log, (std::vector<std::string>{"NET R 06 ", "NET RW 02 00 01 01 13 10 03 12 "}));
    EXPECT_TRUE(received.empty());

    log.clear();
    peer->write(Raw(kAnswer));
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<Bytes>{kAnswer});
    EXPECT_EQ(log, std::vector<std::string>{"NET R 10 02 01 00 03 14 02 00 10 03 07 "});
}

// The unit closing its end is a lost link at once; our own close is not reported.
TEST_F(NetLink, UnitClosingTheConnectionIsALostLinkAtOnce) {
    int lost = 0;
    transport->onLost = [&lost] { ++lost; };
    Connect();
    peer->close();
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
    EXPECT_EQ(transport->ErrorText(), "the unit closed the connection");

    transport->Close();  // as the link's owner does
    lost = 0;
    Connect();
    transport->Close();
    ASSERT_TRUE(PeerSawClose());
    EXPECT_EQ(lost, 0);
}

TEST_F(NetLink, UnitThatRefusesTcpStillGetsUdp) {
    unitTcp.close();
    ASSERT_TRUE(transport->Open());
    transport->WriteFrame(kRequest);
    ASSERT_TRUE(WaitUntil([&] { return unitUdp.hasPendingDatagrams(); }));
    EXPECT_EQ(FromRaw(unitUdp.receiveDatagram().data()), kRequest);
    EXPECT_FALSE(transport->TcpConnected());
}

TEST_F(NetLink, ClosedTransportSendsAndTakesNothing) {
    Connect();
    const quint16 port = transport->UdpLocalPort();
    transport->Close();
    transport->WriteFrame(kRequest);
    unitUdp.writeDatagram(Raw(kAnswer), kLoopback, port);
    // A known datagram sent afterwards is the first the unit gets: the closed transport sent none.
    QUdpSocket other;
    other.writeDatagram(Raw(kAnswer), kLoopback, unitUdp.localPort());
    ASSERT_TRUE(WaitUntil([&] { return unitUdp.hasPendingDatagrams(); }));
    EXPECT_EQ(unitUdp.receiveDatagram().senderPort(), other.localPort());
    EXPECT_FALSE(unitUdp.hasPendingDatagrams());
    ASSERT_TRUE(PeerSawClose());
    EXPECT_EQ(peer->bytesAvailable(), 0);
    // The port is free again (a socket of the test takes it), so what the unit sends there reaches
    // that socket, not the transport.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(kLoopback, port, QAbstractSocket::DontShareAddress));
    unitUdp.writeDatagram(Raw(kAnswer), kLoopback, port);
    ASSERT_TRUE(WaitUntil([&] { return probe.hasPendingDatagrams(); }));
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(NetLink, OwnerMayDestroyTheTransportWhileHandlingAnAnswer) {
    Connect();
    bool handled = false;
    transport->onReceived = [&](std::span<const std::uint8_t>) {
        transport.reset();
        handled = true;
    };
    SendUdp(unitUdp, kAnswer);
    peer->write(Raw(kAnswer));
    ASSERT_TRUE(WaitUntil([&] { return handled; }));
    // Whatever else was on its way finds no transport: the unit's end sees the connection close.
    ASSERT_TRUE(PeerSawClose());
    EXPECT_EQ(transport, nullptr);
}

TEST(NetAddress, SameHostComparesIpv4EvenWhenMapped) {
    EXPECT_TRUE(
        SameIpv4Host(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_FALSE(SameIpv4Host(QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.0.0.1"))));
}

}  // namespace
}  // namespace korvade
