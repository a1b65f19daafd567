/*
 * Drives a session against a simulated unit and checks connecting, reading, level polling,
 * unlocking and the search for a device. Frames written by the session go straight into the unit,
 * and its answers come back through a manual timer, so in most tests nothing moves until the test
 * advances the clock. The session fills a control record and reports to an observer that notes
 * each event for the assertions. The USB test also has to run the Qt event loop, and the scan test
 * uses transports that refuse to open.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>

#include "E2eSupport.h"
#include "link/ConnectionManager.h"
#include "link/ManualTimerSource.h"
#include "link/Session.h"
#include "link/UsbTransport.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/UnitFrame.h"

namespace korvade::e2e {
namespace {

// A transport whose far end is a virtual unit; answers arrive 1 ms (of manual time) after a write.
class UnitTransport : public Transport {
public:
    // Keeps a reference to the unit, which must therefore outlive the transport. The timer
    // callback empties the whole queue, including answers queued by a receiver that writes again
    // while it is being called. Each frame is taken off the queue before it is handed over, so
    // such a nested write finds the queue in order.
    UnitTransport(VirtualUnit& unit, ManualTimerSource& timers, LinkKind kind = LinkKind::Serial)
        : unit_(unit), kind_(kind), delivery_(timers.CreateTimer()) {
        delivery_->onTimeout = [this] {
            while (!pending_.empty()) {
                Bytes bytes = std::move(pending_.front());
                pending_.pop_front();
                if (onReceived) onReceived(bytes);
            }
        };
    }
    LinkKind Kind() const override { return kind_; }
    bool Open() override { return opens; }
    void Close() override {}
    void WriteFrame(const Bytes& frame) override {
        written.push_back(frame);
        // The size check guards the read of byte 5, where the command is compared. A matching
        // frame does not reach the unit at all, so the unit's state stays as it was.
        if (ackInsteadOf && frame.size() > 5 && frame[5] == *ackInsteadOf) {
            pending_.push_back(BuildUnitFrame(unit_.DeviceId(), cmd::Ack, {}));
            delivery_->Start(1);
            return;
        }
        for (Bytes& answer : unit_.HandleFrame(frame)) pending_.push_back(std::move(answer));
        // A frame that yields no answer leaves the timer alone, and the session sees silence.
        if (!pending_.empty()) delivery_->Start(1);
    }
    bool opens = true;
    std::optional<std::uint8_t> ackInsteadOf;  // answer this command with a plain acknowledgement
    std::vector<Bytes> written;

private:
    VirtualUnit& unit_;
    LinkKind kind_;
    std::unique_ptr<LinkTimer> delivery_;
    std::deque<Bytes> pending_;
};

// Lists keep the order of events and counters show repeats, while levels holds just the latest
// state.
class Recorder : public SessionObserver {
public:
    void Information(std::string_view text) override { messages.emplace_back(text); }
    void UnlockNeeded() override { ++unlockNeeded; }
    void ReadFinished() override { ++readsFinished; }
    void LevelsChanged(const LevelState& state) override { levels = state; }
    void SourceSwitchesShown(bool shown) override { switches.push_back(shown); }
    void LinkStateChanged(LinkState state) override { states.push_back(state); }
    std::vector<std::string> messages;
    std::vector<bool> switches;
    std::vector<LinkState> states;
    int unlockNeeded = 0;
    int readsFinished = 0;
    LevelState levels;
};

class SessionTest : public ::testing::Test {
protected:
    explicit SessionTest(UnitOptions options = {}) : unit(options), session(control, timers) { session.AddObserver(&recorder); }
    // The plain pointer is taken before the move, because the session owns the transport
    // afterwards. It lets a test change the transport's behaviour, but is valid only as long as
    // the session keeps the transport.
    UnitTransport* Connect(LinkKind kind = LinkKind::Serial) {
        auto transport = std::make_unique<UnitTransport>(unit, timers, kind);
        UnitTransport* raw = transport.get();
        EXPECT_TRUE(session.Connect(std::move(transport)));
        return raw;
    }
    // The unit, the timers and the control record come before the session, which is constructed
    // from the latter two.
    VirtualUnit unit;
    ManualTimerSource timers;
    UnitState control;
    Session session;
    Recorder recorder;
};

TEST_F(SessionTest, ReadAllFillsTheRecordAndStartsTheLevelPoll) {
    // Set in the unit alone, so finding 4410 in the control record proves that it was read over
    // the link.
    unit.Record().SetDelay(5, 4410);
    Connect();
    timers.Advance(200);
    EXPECT_EQ(recorder.readsFinished, 1);
    EXPECT_EQ(control.record.Delay(5), 4410);
    EXPECT_TRUE(session.LinkOnline());
    EXPECT_EQ(recorder.states, (std::vector<LinkState>{LinkState::Connecting, LinkState::Connected, LinkState::Online}));
    // The journal length is taken after the read has finished, so a longer journal 301 ms later
    // comes from the poll.
    std::size_t before = unit.GetJournal().Lines().size();
    timers.Advance(301);
    ASSERT_GT(unit.GetJournal().Lines().size(), before);
    EXPECT_EQ(CommandOf(unit.GetJournal().Lines().back()), "40");
    EXPECT_EQ(recorder.switches, std::vector<bool>{false});  // once, after the first level reply
    timers.Advance(3000);
    EXPECT_EQ(recorder.switches.size(), 1u);
}

TEST_F(SessionTest, AcknowledgementWithNothingPendingChangesNothing) {
    Connect();
    timers.Advance(200);
    std::size_t before = unit.GetJournal().Lines().size();
    // Handed directly to the session, bypassing the transport. An unchanged journal then shows
    // that the session sent nothing in response.
    session.HandleFrame(BuildUnitFrame(1, cmd::Ack, {}));
    EXPECT_EQ(session.Pending(), PendingOperation::None);
    timers.Advance(1);
    EXPECT_EQ(unit.GetJournal().Lines().size(), before);
}

TEST_F(SessionTest, LevelRepliesSetMetersAndLampsOnlyWithARatio) {
    Connect();
    timers.Advance(200);
    // Each channel takes three bytes: Out1 starts at 12 and Out2 at 15, with the limiter bits in
    // byte 24. The values 8 and 1 differ by a factor of 8, about 18 dB, which gives meter readings
    // of 9 and 7.
    Bytes payload(25, 0);
    payload[1] = 8;                   // InA at 0 dB
    payload[12 + 1] = 1;              // Out1 at 2^24: -18 dB
    payload[15 + 1] = 1;              // Out2 likewise
    payload[24] = 0b0011;             // limiters of Out1 and Out2
    // Both limiter bits are set, so the difference between the two lamps can come only from the
    // control record. Index 5 there is Out2, which is index 1 among the outputs.
    control.record.SetComp(5, CompSettings{3, 0, 49, 499, 100});  // Out2 has a ratio, Out1 none
    session.HandleFrame(BuildUnitFrame(1, cmd::Levels, payload));
    EXPECT_EQ(recorder.levels.inputs[0], 9);
    EXPECT_EQ(recorder.levels.outputs[0], 7);
    EXPECT_FALSE(recorder.levels.limit[0]);
    EXPECT_TRUE(recorder.levels.limit[1]);
    session.HandleFrame(BuildUnitFrame(1, cmd::Levels, Bytes(24, 0)));  // too short: nothing changes
    EXPECT_EQ(recorder.levels.inputs[0], 9);
}

TEST_F(SessionTest, OverUsbTheUnitsIdIsAdopted) {
    EnsureQtApp();
    // Assigned in place before the backend is built on it, so the backend and the session meet a
    // unit with id 7.
    unit = VirtualUnit(WithId(7));
    SimulatedHidBackend hid(unit);
    ASSERT_TRUE(session.Connect(std::make_unique<UsbTransport>(hid, SimulatedHidBackend::kDevicePath)));
    // The simulated device answers on the Qt event loop; the session's timers are manual.
    for (int i = 0; i < 200 && recorder.readsFinished == 0; ++i) {
        // Both clocks have to move in each pass. The limit of 200 passes makes a read that never
        // finishes fail the checks below instead of hanging the test.
        QCoreApplication::processEvents();
        timers.Advance(1);
    }
    EXPECT_EQ(recorder.readsFinished, 1);
    EXPECT_EQ(session.CurrentDeviceId(), 7);
}

TEST_F(SessionTest, ReplyFromAnotherIdOnASerialLinkIsIgnored) {
    Connect();
    timers.Advance(200);
    // A known value to guard: the block from id 9 must leave this gain at 1. The session still
    // notes the foreign id, but keeps its own.
    control.record.SetGain(0, 1);
    Bytes block(51, 0);
    block[0] = 8;
    session.HandleFrame(BuildUnitFrame(9, cmd::BlockReply, block));
    EXPECT_EQ(control.record.Gain(0), 1);
    EXPECT_EQ(session.ForeignDeviceId(), 9);
    EXPECT_EQ(session.CurrentDeviceId(), 1);
}

// Runs the same fixture with a unit that starts locked by a four-character code.
class LockedSessionTest : public SessionTest {
protected:
    LockedSessionTest() : SessionTest(LockedWith({'Q', 'W', '1', '2'})) {}
};

TEST_F(LockedSessionTest, UnlockWindowOpensAfterASecondAndTheRightCodeStartsTheRead) {
    Connect();
    // At 200 ms the session already waits for the unlock, but the observer is told only after a
    // further 1000 ms.
    timers.Advance(200);
    EXPECT_EQ(session.Pending(), PendingOperation::Unlock);
    EXPECT_EQ(recorder.unlockNeeded, 0);
    timers.Advance(1000);
    EXPECT_EQ(recorder.unlockNeeded, 1);
    EXPECT_EQ(recorder.readsFinished, 0);

    session.SubmitUnlockCode("qw");  // wrong: two letters, completed with zero bytes
    timers.Advance(150);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Password Error!!"});
    EXPECT_TRUE(unit.Locked());
    // The lower-case entry matches the code QW12, so letter case does not matter. The earlier
    // wrong code has not ended the link, and a second attempt needs no new connection.
    session.SubmitUnlockCode("qw12");
    timers.Advance(500);
    EXPECT_FALSE(unit.Locked());
    EXPECT_EQ(recorder.readsFinished, 1);
}

TEST_F(LockedSessionTest, NoVerdictWithin31ChecksTimesOutAndDisconnects) {
    Connect()->ackInsteadOf = cmd::PassSubmit;  // the unit answers, but never with a verdict
    timers.Advance(1300);
    session.SubmitUnlockCode("QW12");
    // Thirty checks of 100 ms pass without a message and with the link still up. The next 100 ms
    // bring the 31st check, which reports the timeout and drops the link.
    timers.Advance(100 * 30);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(session.HasLink());
    timers.Advance(100);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Check Time Out!"});
    EXPECT_FALSE(session.HasLink());
    EXPECT_EQ(recorder.states.back(), LinkState::Offline);
}

// The scan tries USB first when plugged in, else the network unit, then every serial port.
TEST(ConnectionManagerScan, CandidateOrderAndCounter) {
    struct Case {
        const char* name;
        bool usb;
        std::vector<std::string> ports;
        std::vector<std::string> tried;      // in order
        std::vector<std::string> counters;   // "position/total" while trying
    };
    // The total counts the candidates of the case: USB plus two ports gives 3. With no candidates,
    // no counter is shown at all.
    const Case cases[] = {
        {"two serial ports", false, {"ttyS3", "ttyS12"}, {"ttyS3", "ttyS12"}, {"1/2", "2/2"}},
        {"USB first", true, {"ttyS0", "ttyUSB0"}, {"usb", "ttyS0", "ttyUSB0"}, {"1/3", "2/3", "3/3"}},
        {"nothing to try", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        ManualTimerSource timers;
        UnitState control;
        Session session(control, timers);
        std::vector<std::string> tried, counters;
        std::string lastKey;
        ConnectionManager::Candidates candidates;
        candidates.usbPresent = [&] { return c.usb; };
        // Keeps the network unit out of every case, so only USB and serial candidates are
        // expected.
        candidates.networkKnown = [] { return false; };
        candidates.serialPorts = [&] { return c.ports; };
        VirtualUnit nobody;
        // Notes the name and returns a transport whose Open fails, which makes the scan move on to
        // the next candidate.
        auto failing = [&](const std::string& what) {
            tried.push_back(what);
            auto transport = std::make_unique<UnitTransport>(nobody, timers);  // never opens
            transport->opens = false;
            return std::unique_ptr<Transport>(std::move(transport));
        };
        candidates.makeUsb = [&] { return failing("usb"); };
        candidates.makeSerial = [&](const std::string& port) { return failing(port); };
        // Declared after the variables that the callbacks capture by reference, so these outlive
        // the scan.
        ConnectionManager scan(session, timers, candidates);
        scan.onStatus = [&](const ScanStatus& s) {
            lastKey = s.statusKey;
            // Status can be reported more than once for the same candidate, so a repeat of the
            // last entry is dropped: 1/2, 1/2, 2/2 is stored as 1/2, 2/2.
            if (s.counterShown && (counters.empty() || counters.back() != std::to_string(s.position) + "/" + std::to_string(s.total)))
                counters.push_back(std::to_string(s.position) + "/" + std::to_string(s.total));
        };
        scan.RequestConnect();
        // A minute of manual time lets the scan run to its end without real waiting. Even the
        // empty case must finish with the no-device status and enabled buttons.
        timers.Advance(60000);
        EXPECT_EQ(tried, c.tried) << c.name;
        EXPECT_EQ(counters, c.counters) << c.name;
        EXPECT_EQ(lastKey, "SID_NO_DEVICE") << c.name;
        EXPECT_TRUE(scan.Status().buttonsEnabled) << c.name;
    }
}

}  // namespace
}  // namespace korvade::e2e
