/*
 * Connects a VirtualUnit to its pseudo-terminal, TCP, UDP and simulated HID transports and talks
 * to them as a client in the same process. The servers answer while WaitUntil lets the event loop
 * run, so a test must wait before it looks at a result. The terminal and TCP tests can rebuild
 * frames from a byte stream with Frames, whereas a UDP answer is a datagram of its own. The unit's
 * journal and record then show what arrived, also when the same frame came by two paths.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUdpSocket>

#include "SimTestSupport.h"
#include "protocol/Commands.h"
#include "protocol/FrameAssembler.h"
#include "sim/PtyServer.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"

namespace korvade {
namespace {

using simtest::EditorFrame;
using test::WaitUntil;

QByteArray ToQt(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
// The cast turns each char, which may be signed, into the byte value 0 to 255 that frames are made
// of.
Bytes FromQt(const QByteArray& bytes) {
    Bytes out;
    for (char c : bytes) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}
// Scans the whole stream from the start with a fresh assembler, so it can be called again as more
// bytes arrive; an unfinished frame just yields nothing yet. firstCheck must suit the transport:
// the terminal and TCP tests pass different constants.
std::vector<Bytes> Frames(const Bytes& stream, std::size_t firstCheck) {
    FrameAssembler assembler(firstCheck);
    std::vector<Bytes> frames;
    for (std::uint8_t b : stream)
        if (auto f = assembler.Feed(b)) frames.push_back(*f);
    return frames;
}

class Transports : public ::testing::Test {
  protected:
    void SetUp() override { test::EnsureQtApp(); }
    // As a fixture member the unit outlives the servers, which are locals of the test bodies and
    // work on it.
    VirtualUnit unit;
};

// A name full of bytes a terminal in cooked mode would change or act on (^C, CR, LF, XON, XOFF,
// ^Z, DEL, ^D): they travel both ways unchanged.
TEST_F(Transports, PseudoTerminalCarriesEveryByte) {
    PtyServer pty(unit);
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    ASSERT_EQ(pty.SlavePath().rfind("/dev/", 0), 0u) << pty.SlavePath();
    int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    const std::array<std::uint8_t, 8> name = {0x03, 0x0D, 0x0A, 0x11, 0x13, 0x1A, 0x7F, 0x04};
    Bytes rename = ChannelNameCommand(1, 0, name).BuildFrame();
    // Block 0 holds the name of channel 0, so reading it after the rename brings the same eight
    // bytes back.
    Bytes read = EditorFrame(1, cmd::ReadBlock, {0});
    Bytes out = rename;
    out.insert(out.end(), read.begin(), read.end());
    // In two pieces, split inside the first frame.
    ASSERT_EQ(::write(fd, out.data(), 4), 4);
    // The rest of the first frame and all of the second, so the server must keep the 4 bytes it
    // already has and then find two frames.
    ASSERT_EQ(::write(fd, out.data() + 4, out.size() - 4), static_cast<ssize_t>(out.size() - 4));

    Bytes received;
    auto readSome = [&] {
        std::uint8_t buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.insert(received.end(), buffer, buffer + n);
        return Frames(received, FrameAssembler::kSerialFirstCheck).size() >= 2;
    };
    ASSERT_TRUE(WaitUntil(readSome));
    ::close(fd);

    EXPECT_EQ(unit.GetJournal().Lines(), (std::vector<std::string>{HexLine(rename), HexLine(read)}));
    auto frames = Frames(received, FrameAssembler::kSerialFirstCheck);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Message::Decode(frames[0]).command, cmd::Ack);
    Message block = Message::Decode(frames[1]);
    EXPECT_EQ(block.command, cmd::BlockReply);
    // The block number followed by 50 bytes of data.
    ASSERT_EQ(block.payload.size(), 51u);
    // Skips the block number, then 16 bytes of the block, to reach the name.
    EXPECT_TRUE(std::equal(name.begin(), name.end(), block.payload.begin() + 1 + 16));
    // No byte besides the two answers: a terminal that echoed its input would add some.
    EXPECT_EQ(received.size(), frames[0].size() + frames[1].size());
}

// Closing the slave side must not end the server: the second round opens the terminal again and
// expects the same answer.
TEST_F(Transports, PseudoTerminalCanBeOpenedAgain) {
    PtyServer pty(unit);
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    for (int round = 0; round < 2; ++round) {
        int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        Bytes frame = EditorFrame(1, cmd::OpenLink);
        ASSERT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        Bytes received;
        ASSERT_TRUE(WaitUntil([&] {
            std::uint8_t buffer[64];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                received.insert(received.end(), buffer, buffer + n);
            return received.size() >= 9;
        })) << round;
        EXPECT_EQ(HexLine(received), "10 02 01 00 01 10 10 03 11");
        ::close(fd);
    }
}

TEST_F(Transports, TcpAnswersOnTheConnectionInOrderEvenWhenLate) {
    UnitTcpServer server(unit, nullptr);
    std::string error;
    ASSERT_TRUE(server.Listen(0, error)) << error;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) {
        f.delayMs = 20;
        f.garbage = true;
    }));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(WaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    Bytes first = EditorFrame(1, cmd::OpenLink);
    Bytes second = EditorFrame(1, cmd::Identity);
    // One write for two requests, so the server has to split them, and the delayed answers must
    // still come in request order.
    client.write(ToQt(first) + ToQt(second));

    Bytes received;
    ASSERT_TRUE(WaitUntil([&] {
        Bytes more = FromQt(client.readAll());
        received.insert(received.end(), more.begin(), more.end());
        // Counts frames and not bytes, since the garbage fault adds bytes of its own.
        return Frames(received, FrameAssembler::kPacketFirstCheck).size() >= 2;
    }));
    auto frames = Frames(received, FrameAssembler::kPacketFirstCheck);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Message::Decode(frames[0]).command, cmd::OpenLink);
    EXPECT_EQ(Message::Decode(frames[1]).command, cmd::Identity);
}

TEST_F(Transports, UdpAnswersEachFrameToTheSender) {
    UnitUdpServer server(unit, nullptr);
    std::string error;
    ASSERT_TRUE(server.Bind(0, error)) << error;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) { f.garbage = true; }));

    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    client.writeDatagram(ToQt(EditorFrame(1, cmd::Poll)), QHostAddress::LocalHost, server.Port());
    // The length is given because the data contains a zero byte, where QByteArray would otherwise
    // stop.
    client.writeDatagram(QByteArray("\x10\x02\x00\x01", 4), QHostAddress::LocalHost, server.Port());  // no frame
    client.writeDatagram(ToQt(EditorFrame(1, cmd::Status)), QHostAddress::LocalHost, server.Port());

    std::vector<QNetworkDatagram> answers;
    ASSERT_TRUE(WaitUntil([&] {
        while (client.hasPendingDatagrams()) answers.push_back(client.receiveDatagram());
        return answers.size() >= 4;
    }));
    ASSERT_EQ(answers.size(), 4u);  // garbage and frame for each of the two frames
    for (const auto& d : answers) EXPECT_EQ(d.senderPort(), server.Port());
    // The order is garbage, Ack, garbage, Status.
    EXPECT_FALSE(IsFrame(FromQt(answers[0].data())));
    EXPECT_EQ(Message::Decode(FromQt(answers[1].data())).command, cmd::Ack);
    EXPECT_EQ(Message::Decode(FromQt(answers[3].data())).command, cmd::Status);
    // The 4-byte datagram is journaled too, although it draws no answer.
    EXPECT_EQ(unit.GetJournal().Lines().size(), 3u);
}

// The editor writes every network frame by UDP and over TCP: the unit handles each frame once.
TEST_F(Transports, FrameSentOnBothPathsIsHandledOnce) {
    // Shared by both servers and declared before them, so it is still there when they are
    // destroyed.
    TwinFilter twins;
    UnitUdpServer udp(unit, &twins);
    UnitTcpServer tcp(unit, &twins);
    std::string error;
    ASSERT_TRUE(udp.Bind(0, error)) << error;
    ASSERT_TRUE(tcp.Listen(0, error)) << error;

    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, tcp.Port());
    ASSERT_TRUE(WaitUntil([&] { return stream.state() == QAbstractSocket::ConnectedState; }));
    QUdpSocket datagrams;
    ASSERT_TRUE(datagrams.bind(QHostAddress::LocalHost, 0));

    Bytes gain = GainCommand(1, 4, 200).BuildFrame();
    Bytes poll = EditorFrame(1, cmd::Poll);
    // The second poll is a new request with the same bytes. Three frames over two paths make six
    // copies, of which the unit must handle three; a filter that dropped repeats by content alone
    // would lose one poll.
    for (const Bytes& frame : {gain, poll, poll}) {
        datagrams.writeDatagram(ToQt(frame), QHostAddress::LocalHost, udp.Port());
        stream.write(ToQt(frame));
    }
    // All six copies are in once every waiting entry has met its twin.
    ASSERT_TRUE(WaitUntil([&] {
        // The journal alone is not enough: it can reach 3 lines while later copies are still under
        // way, and a copy handled twice would then go unnoticed.
        return unit.GetJournal().Lines().size() == 3 && twins.Waiting(TwinFilter::Path::Udp) == 0 &&
               twins.Waiting(TwinFilter::Path::Tcp) == 0;
    }));
    EXPECT_EQ(unit.GetJournal().Lines(), (std::vector<std::string>{HexLine(gain), HexLine(poll), HexLine(poll)}));
    EXPECT_EQ(unit.Record().Gain(4), 200);
}

TEST_F(Transports, DiscoveryTextIsAnsweredFromItsPort) {
    UnitUdpServer server(unit, nullptr);
    std::string error;
    ASSERT_TRUE(server.BindDiscovery(0, error)) << error;
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    // The text has 28 characters; a length of 29 sends its terminating zero as well.
    client.writeDatagram(QByteArray("Discovery: Who is out there?", 29), QHostAddress::LocalHost,
                         server.DiscoveryPort());
    QNetworkDatagram answer;
    ASSERT_TRUE(WaitUntil([&] {
        if (client.hasPendingDatagrams()) answer = client.receiveDatagram();
        return answer.isValid();
    }));
    EXPECT_EQ(answer.senderPort(), server.DiscoveryPort());
    EXPECT_EQ(answer.data().toStdString(), "KORVADE V010 1.00 ID 1 IP 169.254.67.10");
}

// The discovery frame the editor sends to the multicast group, kept on this host: sent on the
// loopback interface with a time-to-live of 0.
TEST_F(Transports, MulticastDiscoveryOnLoopback) {
    UnitUdpServer server(unit, nullptr);
    std::string error;
    ASSERT_TRUE(server.Bind(0, error)) << error;
    // Skipped and not failed, as joining a multicast group depends on the host's network setup.
    if (!server.MulticastJoined()) GTEST_SKIP() << "no multicast on loopback here: " << server.MulticastError();

    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    QNetworkInterface loopback;
    for (const auto& iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) loopback = iface;
    ASSERT_TRUE(loopback.isValid());
    // Without this the system picks the outgoing interface, which need not be the loopback one.
    client.setMulticastInterface(loopback);
    client.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    client.writeDatagram(ToQt(test::Hex("10 02 00 01 01 16 10 03 17")),
                         QHostAddress(QString::fromLatin1(UnitUdpServer::kDiscoveryGroup)), server.Port());
    QNetworkDatagram answer;
    ASSERT_TRUE(WaitUntil([&] {
        if (client.hasPendingDatagrams()) answer = client.receiveDatagram();
        return answer.isValid();
    }));
    Message found = Message::Decode(FromQt(answer.data()));
    EXPECT_EQ(found.command, cmd::Discovery);
    EXPECT_EQ(found.payload, (Bytes{169, 254, 67, 10}));
}

TEST_F(Transports, SimulatedHidDevice) {
    SimulatedHidBackend backend(unit);
    int changes = 0;
    backend.onDevicesChanged = [&] { ++changes; };
    auto devices = backend.Enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vendorId, 0x0168);
    EXPECT_EQ(devices[0].productId, 0x0821);

    auto device = backend.Open(devices[0].path);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->OutputReportLength(), 65u);
    EXPECT_FALSE(backend.Open(devices[0].path));  // taken
    std::vector<Bytes> reports;
    std::string readError;
    device->onInputReport = [&](std::uint8_t id, std::span<const std::uint8_t> data) {
        EXPECT_EQ(id, 0);
        reports.emplace_back(data.begin(), data.end());
    };
    device->onReadError = [&](const std::string& reason) { readError = reason; };

    // Byte 0 is the report id, left at 0; the frame starts at byte 1 and zeros fill the rest of
    // the 64 data bytes.
    Bytes report(65, 0);
    Bytes frame = EditorFrame(1, cmd::ReadBlock, {3});
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    ASSERT_TRUE(device->WriteReport(report));
    EXPECT_TRUE(reports.empty());  // answers come later, from the event loop
    ASSERT_TRUE(WaitUntil([&] { return !reports.empty(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].size(), 64u);
    // Cuts off the padding. Byte 4 counts the command code and payload; 5 bytes precede them and 3
    // follow, hence the 8. A payload of 51 gives 52 + 8 = 60 of the 64 bytes.
    Message block = Message::Decode(std::span(reports[0]).first(reports[0][4] + 8u));
    EXPECT_EQ(block.command, cmd::BlockReply);
    EXPECT_EQ(block.payload[0], 3);

    backend.Unplug();
    EXPECT_FALSE(device->WriteReport(report));
    EXPECT_TRUE(backend.Enumerate().empty());
    // Writing fails and the list is empty at once, but the two callbacks may come later, from the
    // event loop.
    ASSERT_TRUE(WaitUntil([&] { return changes == 1 && !readError.empty(); }));

    backend.Plug();
    ASSERT_TRUE(WaitUntil([&] { return changes == 2; }));
    EXPECT_FALSE(device->WriteReport(report));  // the old handle stays dead
    auto again = backend.Open(SimulatedHidBackend::kDevicePath);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->WriteReport(report));
}

}  // namespace
}  // namespace korvade
