// Time-outs, re-sends, the no-answer error and the keep-alive poll of the link processor, driven
// by a hand-moved clock.
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/LinkProcessor.h"
#include "link/ManualTimerSource.h"
#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

using test::FakeTransport;
using test::ReplyFrame;

const Bytes kGain = Message(1, cmd::Gain, {4, 100}).BuildFrame();
const Bytes kMute = Message(1, cmd::Mute, {4, 1}).BuildFrame();
const Bytes kAck = ReplyFrame(1, cmd::Ack);

const char* KindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Serial:
            return "serial";
        case LinkKind::Usb:
            return "usb";
        case LinkKind::Network:
            return "network";
    }
    return "?";
}

// One link on a hand-moved clock, recording frames, errors and when they came.
struct Rig {
    // The poll is off unless a test asks for it, so that write times show re-sends alone. EXPECT
    // is used because the ASSERT macros return from the function, which GoogleTest does not
    // support in a constructor.
    explicit Rig(LinkKind kind, bool pollSuspended = true) : transport(kind, timers) {
        link.onFrame = [this](const Bytes& f) { frames.push_back(f); };
        link.onError = [this](int code) { errors.push_back({code, timers.NowMs()}); };
        link.SetPollSuspended(pollSuspended);
        EXPECT_TRUE(link.Open());
    }
    std::vector<std::int64_t> WriteTimes() const {
        std::vector<std::int64_t> times;
        for (const auto& w : transport.writes) times.push_back(w.atMs);
        return times;
    }

    // The link uses the transport and both use the timers, so this order keeps each alive for as
    // long as it is needed.
    ManualTimerSource timers;
    FakeTransport transport;
    LinkProcessor link{transport, timers, 1};
    std::vector<Bytes> frames;
    std::vector<std::pair<int, std::int64_t>> errors;  // code, time
};

// With t the time-out, a serial link fails at t * (1 + retries + grace), a network link at t * (1
// + retries) and a USB link at t * (retries + 5). A USB link with 800 ms and 2 retries writes at
// 0, 800 and 1600, then waits five more time-outs and fails at 5600.
struct TimeoutCase {
    LinkKind kind;
    int timeoutMs;
    int retries;
    int grace;
    std::vector<std::int64_t> writes;  // the first write at 0, then every re-send
    std::int64_t errorAt;
};

const std::vector<TimeoutCase> kTimeoutCases = {
    {LinkKind::Serial, 800, 0, 0, {0}, 800},
    {LinkKind::Serial, 800, 1, 0, {0, 800}, 1600},
    {LinkKind::Serial, 800, 2, 0, {0, 800, 1600}, 2400},
    {LinkKind::Serial, 100, 0, 1, {0, 100}, 200},
    {LinkKind::Serial, 100, 1, 1, {0, 100, 200}, 300},
    {LinkKind::Serial, 100, 0, 2, {0, 100, 200}, 300},
    {LinkKind::Usb, 100, 0, 0, {0}, 500},  // five further time-outs after the last write
    {LinkKind::Usb, 100, 3, 0, {0, 100, 200, 300}, 800},
    {LinkKind::Usb, 800, 2, 0, {0, 800, 1600}, 5600},
    {LinkKind::Usb, 100, 0, 1, {0}, 500},  // no grace on USB
    {LinkKind::Network, 4000, 0, 0, {0}, 4000},
    {LinkKind::Network, 800, 2, 0, {0, 800, 1600}, 2400},
    {LinkKind::Network, 800, 1, 1, {0, 800}, 1600},  // no grace on the network
};

TEST(LinkTimeout, ResendsThenReportsNoAnswer) {
    for (const TimeoutCase& c : kTimeoutCases) {
        SCOPED_TRACE(::testing::Message() << KindName(c.kind) << " timeout " << c.timeoutMs << " retries " << c.retries
                                          << " grace " << c.grace);
        Rig rig(c.kind);
        rig.link.SetTimeout(c.timeoutMs);
        rig.link.SetRetries(c.retries);
        rig.link.SetGraceCount(c.grace);
        rig.link.Enqueue(kGain, false);
        // Stopping one millisecond early and then stepping by one pins the error to its exact
        // time.
        rig.timers.Advance(c.errorAt - 1);
        EXPECT_TRUE(rig.errors.empty());
        rig.timers.Advance(1);
        EXPECT_EQ(rig.WriteTimes(), c.writes);
        for (std::size_t i = 0; i < rig.transport.writes.size(); ++i) {
            EXPECT_EQ(rig.transport.writes[i].frame, kGain);
            // The transport is told which writes are repeats: the first has the flag off, each
            // re-send has it on.
            EXPECT_EQ(rig.transport.writes[i].rewrite, i > 0);
        }
        ASSERT_EQ(rig.errors.size(), 1u);
        EXPECT_EQ(rig.errors[0].first, linkerror::NoAnswer);
        EXPECT_EQ(rig.errors[0].second, c.errorAt);

        // Afterwards the link stays busy and silent until it is closed.
        rig.link.Enqueue(kMute, false);
        rig.timers.Advance(100000);
        EXPECT_EQ(rig.transport.writes.size(), c.writes.size());
        EXPECT_EQ(rig.errors.size(), 1u);
        // Busy without awaiting an answer is the failed state: the mute stays in the queue and the
        // frame is not sent again.
        EXPECT_TRUE(rig.link.Busy());
        EXPECT_FALSE(rig.link.AwaitingAnswer());
    }
}

TEST(LinkTimeout, IdleLinkNeverTimesOut) {
    for (LinkKind kind : {LinkKind::Serial, LinkKind::Usb, LinkKind::Network}) {
        SCOPED_TRACE(KindName(kind));
        Rig rig(kind);
        rig.link.SetTimeout(100);
        // Without retries or grace a single stray time-out would already raise an error, so a
        // timer that ran on while idle would show at once.
        rig.link.SetRetries(0);
        rig.timers.Advance(60000);  // never sent anything
        rig.link.Enqueue(kGain, false);
        rig.timers.Advance(50);
        rig.transport.Receive(kAck);
        rig.timers.Advance(60000);  // answered: nothing awaits an answer
        EXPECT_EQ(rig.transport.writes.size(), 1u);
        EXPECT_TRUE(rig.errors.empty());
        EXPECT_FALSE(rig.link.Busy());
    }
}

TEST(LinkTimeout, IdleTimeoutsDoNotUseUpTheGrace) {
    Rig rig(LinkKind::Serial);
    rig.link.SetTimeout(100);
    rig.link.SetRetries(0);
    rig.link.SetGraceCount(1);
    // The idle time spans a hundred time-outs. If they counted, the grace would be gone and the
    // error would come at 10100 without a re-send.
    rig.timers.Advance(10000);
    rig.link.Enqueue(kGain, false);
    rig.timers.Advance(1000);
    EXPECT_EQ(rig.WriteTimes(), (std::vector<std::int64_t>{10000, 10100}));
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].second, 10200);
}

TEST(LinkTimeout, EachNewFrameGetsItsOwnResends) {
    for (LinkKind kind : {LinkKind::Serial, LinkKind::Usb, LinkKind::Network}) {
        SCOPED_TRACE(KindName(kind));
        Rig rig(kind);
        rig.link.SetTimeout(100);
        rig.link.SetRetries(1);
        rig.link.Enqueue(kGain, false);
        rig.link.Enqueue(kMute, false);
        // The gain used its re-send (and on USB some further time-outs) before its answer came.
        const std::int64_t answerAt = kind == LinkKind::Usb ? 450 : 150;
        rig.timers.Advance(answerAt);
        rig.transport.Receive(kAck);
        rig.timers.Advance(100000);
        // On USB the gain is re-sent at 100 and times out again at 200, 300 and 400. The mute
        // starts afresh at 450: one re-send at 550, then five time-outs up to 1050. The other
        // kinds write the mute at 150, re-send at 250 and fail at 350.
        const std::int64_t errorAt = answerAt + (kind == LinkKind::Usb ? 600 : 200);
        EXPECT_EQ(rig.WriteTimes(), (std::vector<std::int64_t>{0, 100, answerAt, answerAt + 100}));
        ASSERT_EQ(rig.errors.size(), 1u);
        EXPECT_EQ(rig.errors[0].second, errorAt);
    }
}

TEST(LinkTimeout, UsesTheTimeoutSetAtEachWrite) {
    Rig rig(LinkKind::Serial);
    rig.link.SetTimeout(100);
    rig.link.SetRetries(2);
    rig.link.Enqueue(kGain, false);
    rig.timers.Advance(50);
    rig.link.SetTimeout(1000);  // the running wait keeps its 100 ms; the re-sends take 1000
    rig.timers.Advance(10000);
    // The wait begun at 0 ends at 100. The re-sends at 100 and 1100 each wait 1000 ms, so the
    // error comes at 2100.
    EXPECT_EQ(rig.WriteTimes(), (std::vector<std::int64_t>{0, 100, 1100}));
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].second, 2100);
}

TEST(LinkTimeout, TimeoutSetByTheHandlerAppliesToTheReplyItSends) {
    // The connection sequence raises the time-out while it handles an answer and sends the next
    // request from the same handler.
    Rig rig(LinkKind::Serial);
    rig.link.SetTimeout(100);
    rig.link.SetRetries(0);
    // The time-out is set after the Enqueue() and still governs the mute, because the frame is
    // written once the handler has returned. It leaves at 10 and fails at 5010; with the old value
    // the error would come at 110. This callback replaces the one that records frames.
    rig.link.onFrame = [&](const Bytes&) {
        rig.link.Enqueue(kMute, true);
        rig.link.SetTimeout(5000);
    };
    rig.link.Enqueue(kGain, true);
    rig.timers.Advance(10);
    rig.transport.Receive(kAck);
    rig.timers.Advance(100000);
    EXPECT_EQ(rig.WriteTimes(), (std::vector<std::int64_t>{0, 10}));
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].second, 5010);
}

TEST(LinkPoll, SentAfterTwoIdleSecondsWithTheKindsTimeout) {
    const std::pair<LinkKind, int> cases[] = {
        {LinkKind::Serial, 2000}, {LinkKind::Usb, 5000}, {LinkKind::Network, 5000}};
    for (const auto& [kind, pollTimeout] : cases) {
        SCOPED_TRACE(KindName(kind));
        Rig rig(kind, false);
        // The id appears as the fourth byte of the poll frame, so a value other than the
        // constructor's 1 shows that the setter is used.
        rig.link.SetDeviceId(7);
        rig.link.SetTimeout(100);
        rig.timers.Advance(1999);
        EXPECT_TRUE(rig.transport.writes.empty());
        rig.timers.Advance(1);
        ASSERT_EQ(rig.transport.writes.size(), 1u);
        EXPECT_EQ(rig.transport.writes[0].frame, test::Hex("10 02 00 07 01 12 10 03 15 "));
        // Sending a poll replaces the time-out of 100 set above with the one for the link kind.
        EXPECT_EQ(rig.link.Timeout(), pollTimeout);
        rig.transport.Receive(kAck);
        rig.timers.Advance(2000);  // idle again: the next poll two seconds after the last one
        EXPECT_EQ(rig.WriteTimes(), (std::vector<std::int64_t>{2000, 4000}));
    }
}

// Each Enqueue() starts the two seconds anew, but an answer does not. The mute is enqueued at 1500
// and answered at 1510, and the poll comes at 3500, not at 3510.
TEST(LinkPoll, ComesTwoSecondsAfterTheLatestEnqueue) {
    Rig rig(LinkKind::Serial, false);
    rig.link.Enqueue(kGain, false);
    rig.timers.Advance(10);
    rig.transport.Receive(kAck);
    rig.timers.Advance(1490);
    rig.link.Enqueue(kMute, false);  // at 1500
    rig.timers.Advance(10);
    rig.transport.Receive(kAck);
    rig.timers.Advance(1989);
    EXPECT_EQ(rig.transport.writes.size(), 2u);
    rig.timers.Advance(1);
    ASSERT_EQ(rig.transport.writes.size(), 3u);
    EXPECT_EQ(rig.transport.writes[2].frame[5], cmd::Poll);
    EXPECT_EQ(rig.transport.writes[2].atMs, 3500);
}

TEST(LinkPoll, NotSentWhileAFrameIsInFlightOrQueued) {
    Rig rig(LinkKind::Usb, false);
    // The long time-out keeps re-sends and errors out of the 2.5 seconds in which the gain goes
    // unanswered.
    rig.link.SetTimeout(10000);
    rig.link.SetRetries(0);
    rig.link.Enqueue(kGain, false);
    rig.link.Enqueue(kMute, false);
    rig.timers.Advance(2500);  // the poll came due at 2000 while busy
    EXPECT_EQ(rig.transport.writes.size(), 1u);
    rig.transport.Receive(kAck);  // the mute leaves at 2500
    rig.timers.Advance(1600);     // due again at 4000: still busy with the mute
    rig.transport.Receive(kAck);
    EXPECT_EQ(rig.transport.Frames(), (std::vector<Bytes>{kGain, kMute}));
    // A poll that comes due while the link is busy is dropped and not made up for. The two-second
    // beat goes on from the last Enqueue() at 0, so after 2000 and 4000 the next chance is 6000,
    // although the link is idle from 4100.
    rig.timers.Advance(1900);  // 6000: idle
    ASSERT_EQ(rig.transport.writes.size(), 3u);
    EXPECT_EQ(rig.transport.writes[2].frame[5], cmd::Poll);
    EXPECT_EQ(rig.transport.writes[2].atMs, 6000);
}

TEST(LinkPoll, NotSentWhileSuspended) {
    Rig rig(LinkKind::Network, true);
    rig.timers.Advance(30000);
    EXPECT_TRUE(rig.transport.writes.empty());
    rig.link.SetPollSuspended(false);
    rig.timers.Advance(2000);
    // Exactly one poll leaves: those that came due during the 30 suspended seconds are not sent
    // later.
    ASSERT_EQ(rig.transport.writes.size(), 1u);
    EXPECT_EQ(rig.transport.writes[0].frame[5], cmd::Poll);
}

TEST(LinkPoll, StopsWhenTheLinkCloses) {
    Rig rig(LinkKind::Serial, false);
    rig.link.Close();
    rig.timers.Advance(30000);
    EXPECT_TRUE(rig.transport.writes.empty());
    // Close() must stop the timers themselves. Holding back the poll alone would leave them
    // running and calling into a closed link.
    EXPECT_EQ(rig.timers.ActiveCount(), 0u);
}

}  // namespace
}  // namespace korvade
