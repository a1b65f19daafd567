/*
 * Checks how units are found over UDP, first through the helpers that order addresses and derive a
 * broadcast address, then through a whole Discovery object. The fixture points both of its targets
 * at sockets on loopback, so the test can read what Discover() sends and play the units that
 * answer. An answer goes to the discovery's own port, where it is logged, and if it is well formed
 * its sender's address enters the sorted list and onAddressesChanged reports the list with the
 * selected index. The fixture's tests call Discover() before they send any answer.
 */
#include <gtest/gtest.h>

#include <QNetworkDatagram>

#include "LinkTestSupport.h"
#include "link/Discovery.h"
#include "protocol/Commands.h"

namespace korvade {
namespace {

using test::WaitUntil;

std::uint32_t Ip(const char* text) {
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

std::vector<std::uint32_t> Ips(std::initializer_list<const char*> texts) {
    std::vector<std::uint32_t> out;
    for (const char* t : texts) out.push_back(Ip(t));
    return out;
}

// `answers` holds the senders in the order they arrive, `list` the order the addresses must have
// once all are inserted.
struct InsertCase {
    const char* name;
    std::vector<const char*> answers;
    std::vector<const char*> list;
};

TEST(DiscoveredAddresses, SortByTheLastOctetFirst) {
    const std::vector<InsertCase> cases = {
        {"first answer", {"192.168.2.20"}, {"192.168.2.20"}},
        {"20 then 5", {"192.168.2.20", "192.168.2.5"}, {"192.168.2.5", "192.168.2.20"}},
        {"5 then 20", {"192.168.2.5", "192.168.2.20"}, {"192.168.2.5", "192.168.2.20"}},
        {"duplicate ignored", {"192.168.2.20", "192.168.2.5", "192.168.2.20"}, {"192.168.2.5", "192.168.2.20"}},
        {"last octet outweighs the first", {"10.0.0.9", "192.168.1.3"}, {"192.168.1.3", "10.0.0.9"}},
        {"then the third octet", {"1.2.3.4", "1.2.2.4"}, {"1.2.2.4", "1.2.3.4"}},
        {"into the middle", {"10.0.0.30", "10.0.0.10", "10.0.0.20"}, {"10.0.0.10", "10.0.0.20", "10.0.0.30"}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> list;
        for (const char* a : c.answers) InsertDiscoveredAddress(list, Ip(a));
        std::vector<std::uint32_t> expected;
        for (const char* e : c.list) expected.push_back(Ip(e));
        EXPECT_EQ(list, expected);
    }
    // The return value tells whether the list grew: a known address gives false, a new one true.
    std::vector<std::uint32_t> list = Ips({"10.0.0.1"});
    EXPECT_FALSE(InsertDiscoveredAddress(list, Ip("10.0.0.1")));
    EXPECT_TRUE(InsertDiscoveredAddress(list, Ip("10.0.0.2")));
}

TEST(DiscoveredAddresses, KeyIsTheNetworkOrderValueReadLittleEndian) {
    EXPECT_EQ(DiscoverySortKey(Ip("169.254.67.10")), 0x0A43FEA9u);
    EXPECT_EQ(BroadcastFor(QHostAddress(QStringLiteral("192.168.2.33"))), QStringLiteral("192.168.2.255"));
    EXPECT_TRUE(BroadcastFor(QHostAddress(QStringLiteral("::1"))).isEmpty());
}

// Discovery aimed at two sockets of the test on 127.0.0.1 instead of the multicast group and the
// broadcast address.
class DiscoveryOnLoopback : public ::testing::Test {
  protected:
    // Both sockets are bound to port 0, so the system picks free ports and parallel test runs
    // don't collide. The ports are known after bind(), which is why the targets are filled in
    // after it and before the Discovery is built.
    void SetUp() override {
        test::EnsureQtApp();
        ASSERT_TRUE(multicastSide.bind(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(broadcastSide.bind(QHostAddress::LocalHost, 0));
        Discovery::Targets targets;
        targets.multicastGroup = QHostAddress::LocalHost;
        targets.multicastPort = multicastSide.localPort();
        targets.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
        targets.broadcastPort = broadcastSide.localPort();
        targets.localAddress = QHostAddress(QHostAddress::LocalHost);
        discovery = std::make_unique<Discovery>(targets);
        discovery->onAddressesChanged = [this](const std::vector<std::uint32_t>& list, int selected) {
            changes.push_back({list, selected});
        };
        discovery->onLog = [this](const std::string& line) { log.push_back(line); };
    }

    // A unit at `address` (a loopback address) answers the discovery.
    void AnswerFrom(const char* address) { SendFrom(address, QByteArray("\x10\x02\x01\x00\x01\x16\x10\x03\x17", 9)); }

    // A datagram from `address` reaches the discovery's socket (and its log).
    void SendFrom(const char* address, const QByteArray& datagram) {
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(QHostAddress(QString::fromLatin1(address)), 0));
        // The log is counted before sending, so the wait ends with the line for this datagram and
        // not with an earlier one. Waiting on `changes` would time out for refused or known
        // senders, which change nothing.
        const std::size_t before = log.size();
        sender.writeDatagram(datagram, QHostAddress::LocalHost, discovery->LocalPort());
        ASSERT_TRUE(WaitUntil([&] { return log.size() > before; }));
    }

    QUdpSocket multicastSide;
    QUdpSocket broadcastSide;
    std::unique_ptr<Discovery> discovery;
    // One entry for each call of onAddressesChanged: the list and the selected index it passed.
    std::vector<std::pair<std::vector<std::uint32_t>, int>> changes;
    std::vector<std::string> log;
};

TEST_F(DiscoveryOnLoopback, SendsBothDatagramsAndCollectsAnswers) {
    ASSERT_TRUE(discovery->Discover());
    // UDP delivery is not immediate, so both sockets must hold a datagram before either is read.
    ASSERT_TRUE(WaitUntil([&] { return multicastSide.hasPendingDatagrams() && broadcastSide.hasPendingDatagrams(); }));
    const QNetworkDatagram frame = multicastSide.receiveDatagram();
    const QByteArray text = broadcastSide.receiveDatagram().data();
    const QByteArray frameBytes = frame.data();
    EXPECT_EQ(Bytes(frameBytes.begin(), frameBytes.end()), test::Hex("10 02 00 01 01 16 10 03 17 "));
    EXPECT_EQ(Bytes(frameBytes.begin(), frameBytes.end()), DiscoveryFrame());
    // The text has 28 characters; the length of 29 takes in the terminating zero, which is part of
    // the datagram.
    EXPECT_EQ(text, QByteArray("Discovery: Who is out there?", 29));
    EXPECT_EQ(discovery->BroadcastAddress(), QStringLiteral("127.0.0.1"));

    // The unit answers to the port the discovery came from.
    multicastSide.writeDatagram(QByteArray("\x10\x02\x01\x00\x01\x16\x10\x03\x17", 9), frame.senderAddress(),
                                static_cast<quint16>(frame.senderPort()));
    // The answer was written to the sender of the multicast frame, so its arrival also shows that
    // Discover() sends from the port it listens on.
    ASSERT_TRUE(WaitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(discovery->Addresses(), Ips({"127.0.0.1"}));
    EXPECT_EQ(discovery->Selected(), 0);
    EXPECT_EQ(discovery->SelectedAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(log, std::vector<std::string>{"UDP R 10 02 01 00 01 16 10 03 17 "});
}

TEST_F(DiscoveryOnLoopback, KeepsAnswersSortedAndSelectsTheFirst) {
    ASSERT_TRUE(discovery->Discover());
    AnswerFrom("127.0.0.20");
    AnswerFrom("127.0.0.5");
    AnswerFrom("127.0.0.20");  // known: nothing changes
    EXPECT_EQ(discovery->Addresses(), Ips({"127.0.0.5", "127.0.0.20"}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first, Ips({"127.0.0.5", "127.0.0.20"}));
    EXPECT_EQ(changes[1].second, 0);

    discovery->Select(1);
    EXPECT_EQ(discovery->SelectedAddress(), QHostAddress(QStringLiteral("127.0.0.20")));
    discovery->Select(2);  // out of range: ignored
    EXPECT_EQ(discovery->Selected(), 1);
}

// Only well-formed answers name a unit; every datagram is logged.
TEST_F(DiscoveryOnLoopback, ListsOnlySendersOfWellFormedAnswers) {
    struct Case {
        const char* sender;
        QByteArray datagram;
        bool listed;
    };
    // Each case has its own sender, so the final list shows which datagrams were accepted.
    // Explicit lengths keep zero bytes inside the data, where a plain C string would end. The bad
    // checksum case differs from the frame AnswerFrom() sends in its last byte alone.
    const Case cases[] = {
        {"127.0.0.11", QByteArray("\x00", 1), false},                                  // one byte
        {"127.0.0.12", QByteArray("\xa5\x5a\x00\xff\x33\x10\x02\x07", 8), false},         // garbage
        {"127.0.0.13", QByteArray("\x10\x02\x01\x00\x01\x16\x10\x03\x07", 9), false},   // bad checksum
        {"127.0.0.14", QByteArray("\x10\x02\x01\x00\x01\x01\x10\x03\x00", 9), false},   // an acknowledgement
        {"127.0.0.15", QByteArray("\x10\x02\x01\x00\x05\x16\x7f\x00\x00\x0f\x10\x03\x63", 13), true},
        {"127.0.0.16", QByteArray("KORVADE V010 1.00 ID 1 IP 127.0.0.16"), true},     // the text answer
        {"127.0.0.17", QByteArray("Discovery: Who is out there?", 29), false},        // a question, no answer
    };
    ASSERT_TRUE(discovery->Discover());
    for (const Case& c : cases) SendFrom(c.sender, c.datagram);
    EXPECT_EQ(discovery->Addresses(), Ips({"127.0.0.15", "127.0.0.16"}));
    EXPECT_EQ(log.size(), std::size(cases));
    // A log line is the prefix followed by two hex digits and a space for each byte, so one zero
    // byte gives "00 " with the space at its end.
    EXPECT_EQ(log[0], "UDP R 00 ");
}

TEST_F(DiscoveryOnLoopback, AnswersDoNotChangeTheListWhileALinkExists) {
    ASSERT_TRUE(discovery->Discover());
    AnswerFrom("127.0.0.20");
    discovery->SetLinkExists(true);
    AnswerFrom("127.0.0.5");
    EXPECT_EQ(discovery->Addresses(), Ips({"127.0.0.20"}));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(log.size(), 2u);  // still logged

    discovery->SetLinkExists(false);
    discovery->Clear();
    EXPECT_EQ(discovery->Selected(), -1);
    AnswerFrom("127.0.0.5");
    EXPECT_EQ(discovery->Addresses(), Ips({"127.0.0.5"}));
}

}  // namespace
}  // namespace korvade
