// The send queue of the link processor: one frame in flight, coalescing of frames that set the same thing,
// delivery of assembled frames and what handlers may do during delivery.
#include <gtest/gtest.h>

#include <memory>

#include "LinkTestSupport.h"
#include "link/LinkProcessor.h"
#include "link/ManualTimerSource.h"
#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

using test::FakeTransport;
using test::Hex;
using test::ReplyFrame;

// These helpers build complete frames for unit 1, so the tests can compare what was written byte
// for byte. The channel is the first data byte.
Bytes Gain(std::uint8_t channel, std::uint8_t value) {
    return Message(1, cmd::Gain, {channel, value}).BuildFrame();
}
Bytes Mute(std::uint8_t channel) {
    return Message(1, cmd::Mute, {channel, 1}).BuildFrame();
}
// The channel and the band together name what is set. The bytes after the gain are fixed, so two
// such frames differ in channel, band or gain alone.
Bytes Band(std::uint8_t channel, std::uint8_t band, std::uint8_t gain) {
    return Message(1, cmd::Peq, {channel, band, gain, 0, 100, 0, 25, 0, 0}).BuildFrame();
}
Bytes Name(std::uint8_t channel) {
    return Message(1, cmd::ChannelName, {channel, 'O', 'u', 't'}).BuildFrame();
}
// The usual answer in these tests. Other complete frames from the unit release the next queued
// frame just as well, as the split reply test shows.
Bytes Ack() {
    return ReplyFrame(1, cmd::Ack);
}

// Each test runs once per link kind, because the queue rules must not depend on the transport.
class LinkQueue : public ::testing::TestWithParam<LinkKind> {
  protected:
    void SetUp() override {
        // The frame is recorded before the handler runs and nothing is touched after it, since a
        // handler may destroy the link that is making this call.
        link->onFrame = [this](const Bytes& frame) {
            frames.push_back(frame);
            if (handler) handler(frame);
        };
        link->onError = [this](int code) { errors.push_back(code); };
        // With the poll running, clock advances of 60 seconds would add keep-alive frames and
        // spoil the write counts.
        link->SetPollSuspended(true);
        ASSERT_TRUE(link->Open());
    }

    // The order of these members matters: the link is built on the transport and the timers, so it
    // is declared after them and destroyed before them.
    ManualTimerSource timers;
    FakeTransport transport{GetParam(), timers};
    std::unique_ptr<LinkProcessor> link = std::make_unique<LinkProcessor>(transport, timers, 1);
    std::vector<Bytes> frames;
    std::vector<int> errors;
    std::function<void(const Bytes&)> handler;
};

INSTANTIATE_TEST_SUITE_P(AllKinds, LinkQueue, ::testing::Values(LinkKind::Serial, LinkKind::Usb, LinkKind::Network));

struct QueueCase {
    const char* name;
    std::vector<std::pair<Bytes, bool>> enqueued;  // frame, append; while another frame is in flight
    std::vector<Bytes> queued;
};

// A new frame replaces the last one in the queue if neither was appended and both set the same
// thing. The search goes no further back: with gain, mute, gain on channel 4 the mute is the tail,
// so both gains stay and the unit sees the edits in their order.
const std::vector<QueueCase> kQueueCases = {
    {"three gains keep the last", {{Gain(4, 1), false}, {Gain(4, 2), false}, {Gain(4, 3), false}}, {Gain(4, 3)}},
    {"appended name then gain stay in order", {{Name(4), true}, {Gain(4, 9), false}}, {Name(4), Gain(4, 9)}},
    // A newer frame takes an older one's place only when it sets the same thing: an edit of another
    // channel or band must still reach the unit.
    {"a gain of another channel waits beside it", {{Gain(4, 1), false}, {Gain(5, 2), false}}, {Gain(4, 1), Gain(5, 2)}},
    {"a band replaces only the same band",
     {{Band(4, 1, 10), false}, {Band(4, 2, 20), false}, {Band(4, 2, 30), false}},
     {Band(4, 1, 10), Band(4, 2, 30)}},
    {"the same band of another output waits beside it",
     {{Band(4, 2, 10), false}, {Band(5, 2, 20), false}},
     {Band(4, 2, 10), Band(5, 2, 20)}},
    {"another code between keeps both gains",
     {{Gain(4, 1), false}, {Mute(4), false}, {Gain(4, 2), false}},
     {Gain(4, 1), Mute(4), Gain(4, 2)}},
    {"an appended frame ends the replaceable tail",
     {{Gain(4, 1), false}, {Name(4), true}, {Gain(4, 2), false}},
     {Gain(4, 1), Name(4), Gain(4, 2)}},
    {"an appended gain is never replaced", {{Gain(4, 1), true}, {Gain(4, 2), false}}, {Gain(4, 1), Gain(4, 2)}},
    {"an appended gain does not replace", {{Gain(4, 1), false}, {Gain(4, 2), true}}, {Gain(4, 1), Gain(4, 2)}},
    {"appended frames all stay", {{Name(4), true}, {Name(5), true}}, {Name(4), Name(5)}},
};

TEST_P(LinkQueue, CoalescesWhileAFrameIsInFlight) {
    link.reset();  // each case gets a link of its own
    for (const QueueCase& c : kQueueCases) {
        SCOPED_TRACE(c.name);
        FakeTransport wire(GetParam(), timers);
        LinkProcessor fresh(wire, timers, 1);
        fresh.SetPollSuspended(true);
        ASSERT_TRUE(fresh.Open());
        fresh.Enqueue(Gain(0, 0), false);  // in flight; it is a gain too, and not queued
        for (const auto& [frame, append] : c.enqueued) fresh.Enqueue(frame, append);
        // However much was enqueued, one frame has been written, and it is absent from Queue().
        EXPECT_EQ(wire.Frames(), std::vector<Bytes>{Gain(0, 0)});
        EXPECT_EQ(std::vector<Bytes>(fresh.Queue().begin(), fresh.Queue().end()), c.queued);
        // Answering each frame sends the queue in order, one frame per answer.
        for (std::size_t i = 0; i < c.queued.size(); ++i) wire.Receive(Ack());
        // Each answer releases one frame, so as many answers as queued frames send them all but
        // leave the last unanswered. The three gains shrink to one queued frame, for example,
        // which takes one answer to send it and a second to make the link idle.
        std::vector<Bytes> expected{Gain(0, 0)};
        expected.insert(expected.end(), c.queued.begin(), c.queued.end());
        EXPECT_EQ(wire.Frames(), expected);
        wire.Receive(Ack());
        EXPECT_FALSE(fresh.Busy());
    }
}

// The frame in flight is no longer part of the queue, so the second gain finds no tail to replace.
// Rewriting the first one would lose an edit or change a frame that is already on the wire.
TEST_P(LinkQueue, QueuedTailThatLeftIsNotReplacedAnymore) {
    link->Enqueue(Mute(0), false);
    link->Enqueue(Gain(4, 1), false);  // queued, replaceable
    transport.Receive(Ack());          // the gain leaves
    link->Enqueue(Gain(4, 2), false);  // must wait behind it, not rewrite what left
    EXPECT_EQ(transport.Frames(), (std::vector<Bytes>{Mute(0), Gain(4, 1)}));
    EXPECT_EQ(link->Queued(), 1u);
    transport.Receive(Ack());
    EXPECT_EQ(transport.Frames(), (std::vector<Bytes>{Mute(0), Gain(4, 1), Gain(4, 2)}));
}

// Busy() and AwaitingAnswer() agree in normal traffic. They part after a no-answer error, when the
// link stays busy but waits for nothing.
TEST_P(LinkQueue, IdleLinkWritesAtOnceAndGoesIdleAfterTheAnswer) {
    link->Enqueue(Gain(4, 1), false);
    EXPECT_TRUE(link->Busy());
    EXPECT_TRUE(link->AwaitingAnswer());
    EXPECT_EQ(transport.Frames(), std::vector<Bytes>{Gain(4, 1)});
    transport.Receive(Ack());
    EXPECT_FALSE(link->Busy());
    EXPECT_FALSE(link->AwaitingAnswer());
    EXPECT_EQ(frames, std::vector<Bytes>{Ack()});
    EXPECT_EQ(transport.delivered, std::vector<Bytes>{Ack()});
}

// An empty frame must not occupy the link, since no answer would ever free it. A frame enqueued
// while closed is dropped and not kept for the next Open().
TEST_P(LinkQueue, IgnoresEmptyFramesAndFramesWhileClosed) {
    link->Enqueue({}, false);
    EXPECT_FALSE(link->Busy());
    link->Close();
    link->Enqueue(Gain(4, 1), false);
    EXPECT_TRUE(transport.writes.empty());
    EXPECT_FALSE(link->Busy());
}

// The write count seen inside the handler is still 1. This order lets a handler enqueue frames or
// change the time-out before the next frame leaves.
TEST_P(LinkQueue, NextFrameLeavesOnlyAfterTheReplyWasHandled) {
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Name(4), true);
    std::size_t writesDuringHandler = 0;
    handler = [&](const Bytes&) { writesDuringHandler = transport.writes.size(); };
    transport.Receive(Ack());
    EXPECT_EQ(writesDuringHandler, 1u);
    EXPECT_EQ(transport.writes.size(), 2u);
}

TEST_P(LinkQueue, ReplyEnqueuedByTheHandlerGoesOutNext) {
    const Bytes request = Message(1, cmd::Identity).BuildFrame();
    link->Enqueue(Message(1, cmd::OpenLink).BuildFrame(), true);
    // Index 5 is the command code, after the two start bytes, two address bytes and the length.
    handler = [&](const Bytes& frame) {
        if (frame[5] == cmd::OpenLink) link->Enqueue(request, true);
    };
    transport.Receive(ReplyFrame(1, cmd::OpenLink));
    ASSERT_EQ(transport.writes.size(), 2u);
    EXPECT_EQ(transport.writes[1].frame, request);
    EXPECT_TRUE(link->AwaitingAnswer());
}

TEST_P(LinkQueue, ReplyEnqueuedByTheHandlerJoinsTheQueueInOrder) {
    // Frames queued before the answer keep their place: the queue is served in order.
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Name(4), true);
    // The handler clears itself after one call, so the second answer adds no further name.
    handler = [&](const Bytes& frame) {
        if (frame[5] == cmd::Ack) link->Enqueue(Name(5), true);
        handler = nullptr;
    };
    transport.Receive(Ack());
    transport.Receive(Ack());
    EXPECT_EQ(transport.Frames(), (std::vector<Bytes>{Gain(4, 1), Name(4), Name(5)}));
}

TEST_P(LinkQueue, AssemblesAFrameSplitOverSeveralReceives) {
    const Bytes reply = ReplyFrame(1, cmd::ActivePreset, {3, 0, 7});
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Mute(4), false);
    // The loop stops one byte short, so that the last byte alone completes the frame.
    for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
        transport.Receive(Bytes{reply[i]});
        EXPECT_TRUE(frames.empty()) << "after byte " << i;
    }
    transport.Receive(Bytes{reply.back()});
    EXPECT_EQ(frames, std::vector<Bytes>{reply});
    // The reply carries ActivePreset and not an acknowledgement, yet it releases the mute.
    EXPECT_EQ(transport.Frames().back(), Mute(4));
}

TEST_P(LinkQueue, SkipsGarbageBetweenFrames) {
    const Bytes first = ReplyFrame(1, cmd::Ack);
    const Bytes second = ReplyFrame(1, cmd::ActivePreset, {2});
    Bytes stream = Hex("00 FF 03 ");
    stream.insert(stream.end(), first.begin(), first.end());
    for (std::uint8_t b : Hex("55 10 AA 10 ")) stream.push_back(b);  // a lone 10 waits for its 02
    // The 10 that ends the garbage serves as the first byte of the second frame, so that byte is
    // skipped here.
    stream.insert(stream.end(), second.begin() + 1, second.end());
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Mute(4), false);
    transport.Receive(stream);
    // Both frames arrive in one Receive(). The first answers the gain and sends the mute, the
    // second answers the mute, which leaves the link idle.
    EXPECT_EQ(frames, (std::vector<Bytes>{first, second}));
    EXPECT_EQ(transport.Frames(), (std::vector<Bytes>{Gain(4, 1), Mute(4)}));
    EXPECT_FALSE(link->Busy());
}

TEST_P(LinkQueue, UnitThatAnswersInsideTheWriteIsServedInOrder) {
    // The answer arrives before the write has returned, so the link is entered again from inside
    // its own sending. It must neither lose the answer nor send out of order.
    transport.onWrite = [&](const Bytes& frame) { transport.Receive(ReplyFrame(1, frame[5])); };
    link->Enqueue(Gain(4, 1), false);
    EXPECT_FALSE(link->Busy());
    // A handler that sends on every answer, three times over.
    int more = 3;
    handler = [&](const Bytes&) {
        // The counter is lowered before its value is used, so 3 gives Mute(2), then Mute(1) and
        // Mute(0). The answer to the last mute finds 0 and sends nothing, which makes five frames
        // with the gain and the name.
        if (more-- > 0) link->Enqueue(Mute(static_cast<std::uint8_t>(more)), true);
    };
    link->Enqueue(Name(4), true);
    EXPECT_EQ(transport.Frames(), (std::vector<Bytes>{Gain(4, 1), Name(4), Mute(2), Mute(1), Mute(0)}));
    EXPECT_EQ(frames.size(), 5u);
    EXPECT_FALSE(link->Busy());
}

TEST_P(LinkQueue, HandlerMayCloseOrDestroyTheLink) {
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Mute(4), false);
    handler = [&](const Bytes&) { link->Close(); };
    // Two answers come in one block. After the handler has closed the link, the second must not be
    // delivered and the queued mute must not leave.
    transport.Receive(test::Join({Ack(), Ack()}));
    EXPECT_EQ(transport.writes.size(), 1u);
    EXPECT_EQ(transport.closes, 1);
    EXPECT_EQ(frames.size(), 1u);

    ASSERT_TRUE(link->Open());
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Mute(4), false);
    handler = [&](const Bytes&) { link.reset(); };
    transport.Receive(test::Join({Ack(), Ack()}));
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(transport.writes.size(), 2u);
    // A timer left running would now call into the destroyed link.
    timers.Advance(60000);
    EXPECT_EQ(transport.writes.size(), 2u);
}

TEST_P(LinkQueue, CloseEmptiesTheQueueAndReopenStartsIdle) {
    link->Enqueue(Gain(4, 1), false);
    link->Enqueue(Mute(4), false);
    link->Close();
    EXPECT_FALSE(transport.opened);
    EXPECT_EQ(link->Queued(), 0u);
    EXPECT_FALSE(link->Busy());
    ASSERT_TRUE(link->Open());
    // Nothing is in flight after the reopening, so the count stays at the one write made before
    // Close().
    transport.Receive(Ack());  // a late answer to the old frame sends nothing
    EXPECT_EQ(transport.writes.size(), 1u);
    link->Enqueue(Name(4), true);
    EXPECT_EQ(transport.Frames().back(), Name(4));
}

TEST_P(LinkQueue, OpenFailsWhenTheTransportDoesNot) {
    link->Close();
    transport.openResult = false;
    EXPECT_FALSE(link->Open());
    EXPECT_FALSE(link->IsOpen());
    // A failed Open() leaves the link closed, so the frame is dropped and no timer brings it back.
    link->Enqueue(Gain(4, 1), false);
    timers.Advance(60000);
    EXPECT_TRUE(transport.writes.empty());
}

TEST_P(LinkQueue, LostTransportIsReportedOnceAndSendsNothingMore) {
    link->Enqueue(Gain(4, 1), false);
    transport.Lose();
    transport.Lose();
    EXPECT_EQ(errors, std::vector<int>{linkerror::Failed});
    link->Enqueue(Mute(4), false);
    timers.Advance(60000);
    EXPECT_EQ(transport.writes.size(), 1u);
    // The link stays busy after the loss, which is what holds back the mute and any later frame.
    EXPECT_TRUE(link->Busy());
}

TEST(LinkAssembly, PacketLinksTestCompletenessFromTheNinthByte) {
    // A length byte of 0 announces 8 bytes: a serial link takes them as a frame, a packet link
    // waits for its ninth byte and then cuts the frame there.
    for (LinkKind kind : {LinkKind::Serial, LinkKind::Usb, LinkKind::Network}) {
        ManualTimerSource timers;
        FakeTransport transport(kind, timers);
        LinkProcessor link(transport, timers, 1);
        std::vector<Bytes> frames;
        link.onFrame = [&](const Bytes& f) { frames.push_back(f); };
        ASSERT_TRUE(link.Open());
        // The usual frame with length byte 1 has nine bytes, the last being the checksum; with
        // length 0 the whole frame is these eight.
        transport.Receive(Hex("10 02 01 00 00 12 10 03 "));
        EXPECT_EQ(frames.size(), kind == LinkKind::Serial ? 1u : 0u);
    }
}

}  // namespace
}  // namespace korvade
