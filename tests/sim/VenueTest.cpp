#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <map>
#include <set>

#include "SimTestSupport.h"
#include "protocol/CommandCodes.h"
#include "protocol/FrameAssembler.h"
#include "sim/VirtualVenue.h"

namespace korvade {
namespace {

using simtest::EditorFrame;
using test::WaitUntil;

QByteArray ToQt(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
Bytes FromQt(const QByteArray& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}
// The name in a slot-name answer (index byte, then 14 name bytes).
std::string SlotNameOf(const Message& answer) {
    return answer.payload.size() == 15 ? NameText(std::span(answer.payload).subspan(1)) : "(no name)";
}

// A venue on loopback addresses of its own (127.0.<block>.2 onward), with free port numbers.
VenueOptions VenueOn(int block, int units) {
    VenueOptions options;
    options.units = units;
    options.firstAddress = QHostAddress(QStringLiteral("127.0.%1.2").arg(block));
    options.tcpPort = options.udpPort = options.discoveryPort = 0;
    return options;
}

// The answers from the venue's own block of addresses. A venue of another test running at the same
// time may have drawn the same free UDP port and so hear (and answer) the same multicast request.
std::vector<QNetworkDatagram> FromVenue(std::vector<QNetworkDatagram> answers, const VirtualVenue& venue) {
    const quint32 block = venue.Address(1).toIPv4Address() >> 8;
    std::erase_if(answers, [&](const QNetworkDatagram& d) { return d.senderAddress().toIPv4Address() >> 8 != block; });
    return answers;
}

// The venue's answers to one datagram, collected until `count` have come (or the wait ends).
std::vector<QNetworkDatagram> Answers(QUdpSocket& socket, std::size_t count, const VirtualVenue& venue) {
    std::vector<QNetworkDatagram> answers;
    WaitUntil([&] {
        while (socket.hasPendingDatagrams()) answers.push_back(socket.receiveDatagram());
        return FromVenue(answers, venue).size() >= count;
    });
    return FromVenue(answers, venue);
}

// Sends the editor's discovery frame to the multicast group on the loopback interface.
bool SendMulticastDiscovery(QUdpSocket& client, quint16 port) {
    QNetworkInterface loopback;
    for (const auto& iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) loopback = iface;
    if (!loopback.isValid()) return false;
    client.setMulticastInterface(loopback);
    client.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    return client.writeDatagram(ToQt(test::Hex("10 02 00 01 01 16 10 03 17")),
                                QHostAddress(QString::fromLatin1(UnitUdpServer::kDiscoveryGroup)), port) > 0;
}

class VenueServing : public ::testing::Test {
  protected:
    void SetUp() override { test::EnsureQtApp(); }

    void Start(VirtualVenue& venue) {
        std::string error;
        ASSERT_TRUE(venue.Start(error)) << error;
        ASSERT_NE(venue.TcpPort(), 0);
        ASSERT_NE(venue.UdpPort(), 0);
        ASSERT_NE(venue.DiscoveryPort(), 0);
    }

    // One frame over a fresh TCP connection to unit k's address; its decoded answer.
    std::optional<Message> AskOverTcp(VirtualVenue& venue, int k, const Bytes& frame) {
        QTcpSocket client;
        client.connectToHost(venue.Address(k), venue.TcpPort());
        if (!WaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; })) return std::nullopt;
        client.write(ToQt(frame));
        FrameAssembler assembler(FrameAssembler::kPacketFirstCheck);
        std::optional<Bytes> answer;
        WaitUntil([&] {
            for (char c : client.readAll())
                if (auto f = assembler.Feed(static_cast<std::uint8_t>(c)); f && !answer) answer = *f;
            return answer.has_value();
        });
        if (!answer) return std::nullopt;
        return Message::Decode(*answer);
    }
};

// Three units, each on its own address with its own presets, journal and discovery text: what
// one is asked over TCP and UDP reaches it alone, and it answers from its own address.
TEST_F(VenueServing, EachUnitAnswersOnItsOwnAddressWithItsOwnState) {
    VirtualVenue venue(VenueOn(7, 3));
    Start(venue);
    ASSERT_EQ(venue.Size(), 3);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string n = std::to_string(k);
        EXPECT_EQ(venue.AddressText(k), "127.0.7." + std::to_string(k + 1));
        // Running U01, so the live record is the stored one.
        EXPECT_EQ(venue.Unit(k).ActivePreset(), 1);
        EXPECT_EQ(NameText(venue.Unit(k).Record().PresetName()), ("Main " + n + "         ").substr(0, 14));

        auto main = AskOverTcp(venue, k, EditorFrame(1, cmd::SlotName, {0}));
        ASSERT_TRUE(main);
        EXPECT_EQ(SlotNameOf(*main), ("Main " + n + "         ").substr(0, 14));

        QUdpSocket client;
        ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
        client.writeDatagram(ToQt(EditorFrame(1, cmd::SlotName, {1})), venue.Address(k), venue.UdpPort());
        client.writeDatagram(QByteArray("Discovery: Who is out there?", 29), venue.Address(k), venue.DiscoveryPort());
        auto answers = Answers(client, 2, venue);
        ASSERT_EQ(answers.size(), 2u);
        std::map<quint16, QNetworkDatagram> byPort;
        for (const auto& d : answers) {
            EXPECT_EQ(d.senderAddress(), venue.Address(k));
            byPort[static_cast<quint16>(d.senderPort())] = d;
        }
        ASSERT_EQ(byPort.count(venue.UdpPort()), 1u);
        EXPECT_EQ(SlotNameOf(Message::Decode(FromQt(byPort[venue.UdpPort()].data()))),
                  ("Band " + n + "         ").substr(0, 14));
        ASSERT_EQ(byPort.count(venue.DiscoveryPort()), 1u);
        EXPECT_EQ(byPort[venue.DiscoveryPort()].data().toStdString(),
                  "KORVADE V010 1.00 ID 1 IP 127.0.7." + std::to_string(k + 1));
    }
    // Each journal holds the two frames its unit was sent, and nothing sent to the others.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(venue.Unit(k).GetJournal().Lines(), (std::vector<std::string>{
                                                           HexLine(EditorFrame(1, cmd::SlotName, {0})),
                                                           HexLine(EditorFrame(1, cmd::SlotName, {1}))}))
            << k;
    }
    // The units' presets differ, not only in name.
    auto image = [&](int k, std::size_t slot) {
        auto bytes = venue.Unit(k).Memory().Image(slot);
        std::fill_n(bytes.begin() + rec::PresetName, rec::kPresetNameSize, 0);
        return bytes;
    };
    EXPECT_NE(image(1, 0), image(2, 0));
    EXPECT_NE(image(2, 1), image(3, 1));
    EXPECT_NE(image(1, 0), image(1, 1));
}

// One discovery request to the multicast group: every unit answers it, from its own address,
// naming that address.
TEST_F(VenueServing, EveryUnitAnswersTheMulticastDiscoveryFromItsOwnAddress) {
    VirtualVenue venue(VenueOn(8, 3));
    Start(venue);
    if (!venue.MulticastJoined()) GTEST_SKIP() << "no multicast on loopback here: " << venue.MulticastError();

    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(SendMulticastDiscovery(client, venue.UdpPort()));
    auto answers = Answers(client, 3, venue);
    test::RunFor(50);  // a fourth answer would be a fault
    while (client.hasPendingDatagrams()) answers.push_back(client.receiveDatagram());
    answers = FromVenue(answers, venue);

    ASSERT_EQ(answers.size(), 3u);
    std::set<std::string> senders;
    for (const auto& d : answers) {
        senders.insert(d.senderAddress().toString().toStdString());
        EXPECT_EQ(d.senderPort(), venue.UdpPort());
        Message found = Message::Decode(FromQt(d.data()));
        EXPECT_EQ(found.command, cmd::Discovery);
        quint32 address = d.senderAddress().toIPv4Address();
        EXPECT_EQ(found.payload, (Bytes{static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                                        static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)}));
    }
    EXPECT_EQ(senders, (std::set<std::string>{"127.0.8.2", "127.0.8.3", "127.0.8.4"}));
}

// Two units given one address: the twin hears every datagram to it and answers too — two answers
// from one address to one request — while TCP stays with the first.
TEST_F(VenueServing, TwinAnswersEveryDatagramFromTheSameAddress) {
    VirtualVenue venue(VenueOn(9, 2));
    Start(venue);
    EXPECT_EQ(venue.Twin(2), nullptr);
    VirtualUnit& twin = venue.AddTwin(2);  // while the venue runs
    EXPECT_EQ(&venue.AddTwin(2), &twin);
    twin.SetFaults(test::FaultsWith([](UnitFaults& f) { f.answerId = 9; }));

    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    client.writeDatagram(ToQt(EditorFrame(1, cmd::Identity)), venue.Address(2), venue.UdpPort());
    auto answers = Answers(client, 2, venue);
    ASSERT_EQ(answers.size(), 2u);
    std::multiset<int> ids;
    for (const auto& d : answers) {
        EXPECT_EQ(d.senderAddress(), venue.Address(2));
        ids.insert(Message::Decode(FromQt(d.data())).deviceId);
    }
    EXPECT_EQ(ids, (std::multiset<int>{1, 9}));

    // TCP reaches unit 2 only.
    auto status = AskOverTcp(venue, 2, EditorFrame(1, cmd::Status));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->deviceId, 1);
    EXPECT_EQ(twin.GetJournal().Lines(), std::vector<std::string>{HexLine(EditorFrame(1, cmd::Identity))});
    EXPECT_EQ(venue.Unit(2).GetJournal().Lines().size(), 2u);
    EXPECT_TRUE(venue.Unit(1).GetJournal().Lines().empty());

    if (!venue.MulticastJoined()) GTEST_SKIP() << "no multicast on loopback here: " << venue.MulticastError();
    ASSERT_TRUE(SendMulticastDiscovery(client, venue.UdpPort()));
    auto found = Answers(client, 3, venue);
    test::RunFor(50);  // a fourth answer would be a fault
    while (client.hasPendingDatagrams()) found.push_back(client.receiveDatagram());
    found = FromVenue(found, venue);
    std::multiset<std::string> senders;
    for (const auto& d : found) senders.insert(d.senderAddress().toString().toStdString());
    EXPECT_EQ(senders, (std::multiset<std::string>{"127.0.9.2", "127.0.9.3", "127.0.9.3"}));
}

// A port taken on one unit's address fails the start, names that address, and leaves nothing
// bound on the others.
TEST_F(VenueServing, TakenPortFailsTheStartAndServesNothing) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QStringLiteral("127.0.10.3")), 0));
    VenueOptions options = VenueOn(10, 3);
    options.tcpPort = holder.serverPort();
    VirtualVenue venue(options);
    std::string error;
    EXPECT_FALSE(venue.Start(error));
    EXPECT_NE(error.find("127.0.10.3:" + std::to_string(holder.serverPort())), std::string::npos) << error;
    EXPECT_FALSE(venue.Started());
    QTcpServer first;
    EXPECT_TRUE(first.listen(QHostAddress(QStringLiteral("127.0.10.2")), holder.serverPort()));
}

TEST(VenueOptionsCheck, RefusesWhatCannotBeAVenue) {
    struct Case {
        int units;
        const char* first;
        bool ok;
    } cases[] = {
        {1, "127.0.0.2", true},      {64, "127.0.0.2", true},   {253, "127.0.0.2", true},
        {254, "127.0.0.2", false},   {0, "127.0.0.2", false},   {5, "127.0.0.250", true},
        {6, "127.0.0.250", false},   {2, "10.0.0.2", false},    {2, "::1", false},
        {2, "127.0.3.0", false},     {1, "127.0.0.254", true},  {254, "127.0.0.1", true},
        {255, "127.0.0.1", false},   {2, "not an address", false},
    };
    for (const auto& c : cases) {
        VenueOptions options;
        options.units = c.units;
        options.firstAddress = QHostAddress(QString::fromLatin1(c.first));
        std::string why = VirtualVenue::CheckOptions(options);
        EXPECT_EQ(why.empty(), c.ok) << c.units << " from " << c.first << ": " << why;
        if (!c.ok) {
            EXPECT_THROW(VirtualVenue{options}, std::invalid_argument) << c.units << " from " << c.first;
        }
    }
}

// With a backup given, every unit holds it, and runs U01 only when the backup stores one.
TEST(VenueContent, EveryUnitTakesTheBackupGiven) {
    for (bool withU01 : {false, true}) {
        UnitFileContent content;
        content.header[0] = 0x42;
        for (std::size_t k = 0; k < kUserSlots; ++k) content.blocks[k][0] = 100;
        const std::size_t stored = withU01 ? 0 : 4;
        PresetRecord record = DefaultRecord();
        record.SetGain(5, 77);
        record.bytes[rec::SlotMark] = 255;
        content.blocks[stored][0] = static_cast<std::uint8_t>(stored + 1);
        std::copy_n(record.bytes.begin(), rec::kSize - 1, content.blocks[stored].begin() + 1);

        VenueOptions options;
        options.units = 2;
        options.state = content;
        VirtualVenue venue(options);
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(venue.Unit(k).Memory().Header()[0], 0x42);
            for (std::size_t slot = 0; slot < kUserSlots; ++slot)
                EXPECT_EQ(venue.Unit(k).Memory().Used(slot), slot == stored) << slot;
            EXPECT_EQ(venue.Unit(k).ActivePreset(), withU01 ? 1 : 0);
            EXPECT_EQ(venue.Unit(k).Record().Gain(5), withU01 ? 77 : DefaultRecord().Gain(5));
        }
    }
}

}  // namespace
}  // namespace korvade
