// Two sessions in one process, each on its own virtual unit, run at the same time: nothing of one
// (link, timers, device id, state, observers) reaches the other.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QString>

#include "E2eSupport.h"
#include "link/NetTransport.h"
#include "link/SerialTransport.h"
#include "link/Session.h"

namespace korvade::e2e {
namespace {

class ReadCounter : public SessionObserver {
public:
    void ReadFinished() override { ++reads; }
    void LinkStateChanged(LinkState state) override { states.push_back(state); }
    int reads = 0;
    std::vector<LinkState> states;
};

struct SessionOnUnit {
    explicit SessionOnUnit(std::uint8_t id) : fixture(WithId(id)), session(control, QtTimerSource()) {
        session.SetDeviceId(id);
        session.AddObserver(&observer);
    }
    UnitFixture fixture;
    UnitState control;
    Session session;
    ReadCounter observer;
};

// The device id a journal line's frame is addressed to.
std::string IdOf(const std::string& line) { return line.substr(9, 2); }

std::vector<std::string> GainFrames(const std::vector<std::string>& journal) {
    std::vector<std::string> frames;
    for (const std::string& line : journal)
        if (CommandOf(line) == "34") frames.push_back(line);
    return frames;
}

TEST(TwoSessionsTest, EachUnitHearsOnlyItsOwnSession) {
    // Unit 3 on a pseudo-terminal, unit 4 on the network; their records differ.
    SessionOnUnit a(3), b(4);
    a.fixture.unit.Record().SetGain(0, 111);
    b.fixture.unit.Record().SetGain(0, 222);
    ASSERT_TRUE(a.session.Connect(std::make_unique<SerialTransport>(QString::fromStdString(a.fixture.pty.SlavePath()))));
    ASSERT_TRUE(b.session.Connect(std::make_unique<NetTransport>(
        QHostAddress::LocalHost, NetPorts{b.fixture.udp.Port(), b.fixture.tcp.Port()})));
    ASSERT_TRUE(WaitUntil([&] { return a.observer.reads == 1 && b.observer.reads == 1; }));
    EXPECT_EQ(a.control.record.Gain(0), 111);
    EXPECT_EQ(b.control.record.Gain(0), 222);

    a.session.Operations().SetGain(1, 150);
    b.session.Operations().SetGain(2, 160);
    ASSERT_TRUE(WaitUntil([&] {
        return a.fixture.unit.Record().Gain(1) == 150 && b.fixture.unit.Record().Gain(2) == 160 && a.session.Idle() &&
               b.session.Idle();
    }));
    EXPECT_EQ(GainFrames(a.fixture.Journal()), std::vector<std::string>{"10 02 00 03 04 34 01 96 00 10 03 A5"});
    EXPECT_EQ(GainFrames(b.fixture.Journal()), std::vector<std::string>{"10 02 00 04 04 34 02 A0 00 10 03 97"});
    EXPECT_NE(b.fixture.unit.Record().Gain(1), 150);
    EXPECT_NE(a.fixture.unit.Record().Gain(2), 160);
    // Every frame a unit received was addressed to it: none of the other session's went astray.
    for (const std::string& line : a.fixture.Journal()) EXPECT_EQ(IdOf(line), "03") << line;
    for (const std::string& line : b.fixture.Journal()) EXPECT_EQ(IdOf(line), "04") << line;

    // One session going off line leaves the other on line and polling.
    a.session.Disconnect();
    std::size_t before = b.fixture.Journal().size();
    ASSERT_TRUE(WaitUntil([&] { return b.fixture.Journal().size() > before + 1; }));
    EXPECT_TRUE(b.session.LinkOnline());
    EXPECT_EQ(CommandOf(b.fixture.Journal().back()), "40");
    EXPECT_EQ(b.observer.states, (std::vector<LinkState>{LinkState::Connecting, LinkState::Connected, LinkState::Online}));
    EXPECT_EQ(a.observer.states.back(), LinkState::Offline);
}

}  // namespace
}  // namespace korvade::e2e
