#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HexBytes.h"
#include "protocol/FrameAssembler.h"
#include "protocol/Message.h"

namespace korvade {
namespace {

using test::Hex;

std::vector<Bytes> FeedAll(FrameAssembler& assembler, const Bytes& stream) {
    std::vector<Bytes> frames;
    for (std::uint8_t b : stream)
        if (auto frame = assembler.Feed(b)) frames.push_back(*frame);
    return frames;
}

TEST(BuildFrame, EncodesHeaderPayloadTrailerAndChecksum) {
    EXPECT_EQ(Message(1, 0x12).BuildFrame(), Hex("10 02 00 01 01 12 10 03 13"));
    EXPECT_EQ(Message(1, 0x21, {0x05}).BuildFrame(), Hex("10 02 00 01 02 21 05 10 03 26"));
}

TEST(BuildFrame, SendsMarkerBytesInsidePayloadUnescaped) {
    Bytes frame = Message(3, 0x26, Hex("10 03 10 02")).BuildFrame();
    EXPECT_EQ(frame, Hex("10 02 00 03 05 26 10 03 10 02 10 03 20"));
    for (std::size_t first : {FrameAssembler::kSerialFirstCheck, FrameAssembler::kPacketFirstCheck}) {
        FrameAssembler assembler(first);
        EXPECT_EQ(FeedAll(assembler, frame), std::vector<Bytes>{frame});
    }
}

TEST(BuildFrame, RefusesPayloadBeyondLengthByte) {
    EXPECT_NO_THROW(Message(1, 0x25, Bytes(254)).BuildFrame());
    EXPECT_THROW(Message(1, 0x25, Bytes(255)).BuildFrame(), std::length_error);
    EXPECT_NO_THROW(BuildUnitFrame(1, 0x25, Bytes(254)));
    EXPECT_THROW(BuildUnitFrame(1, 0x25, Bytes(255)), std::length_error);
}

// The editor writes to the unit's id from 0; the unit answers from its id to 0.
TEST(BuildFrame, EachDirectionPutsTheIdInItsOwnByte) {
    struct Case {
        const char* name;
        Bytes frame;
        const char* bytes;
    };
    const Case cases[] = {
        {"editor, no payload", Message(1, 0x01).BuildFrame(), "10 02 00 01 01 01 10 03 00"},
        {"editor, payload", Message(7, 0x14, Hex("05 06")).BuildFrame(), "10 02 00 07 03 14 05 06 10 03 12"},
        {"unit, no payload", BuildUnitFrame(1, 0x01), "10 02 01 00 01 01 10 03 00"},
        {"unit, payload", BuildUnitFrame(7, 0x14, Hex("05 06")), "10 02 07 00 03 14 05 06 10 03 12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.frame, Hex(c.bytes)) << c.name;
        EXPECT_TRUE(IsWellFormedFrame(c.frame)) << c.name;
    }
}

TEST(Decode, FrameGivesIdCommandAndPayload) {
    Message cmd = Message::Decode(Hex("10 02 07 00 03 14 05 06 10 03 00"));
    EXPECT_EQ(cmd.deviceId, 7);
    EXPECT_EQ(cmd.command, 0x14);
    EXPECT_EQ(cmd.payload, Hex("05 06"));
}

TEST(Decode, RoundTripsEveryBuiltFrame) {
    for (int length : {0, 1, 50, 254}) {
        Bytes payload(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
        Message decoded = Message::Decode(Message(9, 0x33, payload).BuildFrame());
        EXPECT_EQ(decoded.deviceId, 0);  // the id is read from the source address, which the editor sends as 0
        EXPECT_EQ(decoded.command, 0x33);
        EXPECT_EQ(decoded.payload, payload);
    }
}

// Vectors that are not frames, or whose length byte lies, never make the decoder read outside them.
TEST(Decode, ArbitraryVectorsStayInBounds) {
    struct Case {
        const char* bytes;
        std::uint8_t command;
        const char* payload;
    };
    const Case cases[] = {
        {"", 0x00, ""},
        {"42", 0x42, ""},
        {"10 02", 0x10, ""},
        {"10 02 10 03", 0x10, ""},                      // markers but too short for a command byte
        {"10 02 10 03 05", 0x10, ""},                   // trailer where the command would be
        {"10 02 00 01 05 12 10 03 13", 0x12, "10 03 13"},  // length byte claims more: cut at the vector end
        {"10 02 00 01 00 12 10 03 13", 0x12, ""},       // length byte 0: empty payload
        {"10 02 00 01 02 21 05 10 04 26", 0x10, "05"},  // broken trailer: decoded as not a frame
        {"33 00 00 00 03 aa bb cc", 0x33, "bb cc"},
    };
    for (const Case& c : cases) {
        Message cmd = Message::Decode(Hex(c.bytes));
        EXPECT_EQ(cmd.command, c.command) << c.bytes;
        EXPECT_EQ(cmd.payload, Hex(c.payload)) << c.bytes;
    }
    EXPECT_EQ(Message::Decode(Hex("10 02 00 01 02 21 05 10 04 26")).deviceId, Message::kUnknownDeviceId);
}

TEST(FrameAssembler, SkipsGarbageAndJoinsSplitFrames) {
    const Bytes a = Hex("10 02 00 01 01 10 10 03 11");
    const Bytes b = Hex("10 02 00 01 04 29 03 41 42 10 03 2D");
    Bytes stream = Hex("00 ff 02 03 ");
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), {0x55, 0x10, 0x10, 0x77});  // a 10 followed by junk, then the next frame's 10 02
    stream.insert(stream.end(), b.begin(), b.end());
    for (std::size_t first : {FrameAssembler::kSerialFirstCheck, FrameAssembler::kPacketFirstCheck}) {
        FrameAssembler assembler(first);
        // Fed in two halves, as two reads would deliver it.
        Bytes head(stream.begin(), stream.begin() + 15), tail(stream.begin() + 15, stream.end());
        auto frames = FeedAll(assembler, head);
        auto more = FeedAll(assembler, tail);
        frames.insert(frames.end(), more.begin(), more.end());
        EXPECT_EQ(frames, (std::vector<Bytes>{a, b})) << "first check " << first;
        EXPECT_EQ(assembler.Buffered(), 0u);
    }
}

TEST(FrameAssembler, DoubledDleStartsTheSameFrame) {
    const Bytes frame = Hex("10 02 00 01 01 12 10 03 13");
    Bytes stream{0x10};
    stream.insert(stream.end(), frame.begin(), frame.end());
    FrameAssembler assembler(FrameAssembler::kSerialFirstCheck);
    EXPECT_EQ(FeedAll(assembler, stream), std::vector<Bytes>{frame});
}

TEST(FrameAssembler, LostByteIsAbsorbedUntilTheLengthIsReachedThenResynchronises) {
    const Bytes a = Hex("10 02 00 01 04 14 01 02 03 10 03 10");
    const Bytes b = Hex("10 02 00 01 01 12 10 03 13");
    Bytes damaged = a;
    damaged.erase(damaged.begin() + 7);  // one payload byte lost
    Bytes stream = damaged;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), b.begin(), b.end());
    FrameAssembler assembler(FrameAssembler::kSerialFirstCheck);
    auto frames = FeedAll(assembler, stream);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].size(), a.size());  // took the first byte of the next frame
    EXPECT_EQ(frames[1], b);                // the third frame is found again after the 10 02
}

// A length byte of 0 announces 8 bytes; a packet link tests from the ninth, so such a frame must
// still end there rather than swallow everything that follows.
TEST(FrameAssembler, ZeroLengthByteDoesNotStallPacketLinks) {
    const Bytes next = Hex("10 02 00 01 01 12 10 03 13");
    Bytes stream = Hex("10 02 00 01 00 10 03 01 ");
    stream.push_back(0xEE);
    stream.insert(stream.end(), next.begin(), next.end());
    FrameAssembler assembler(FrameAssembler::kPacketFirstCheck);
    auto frames = FeedAll(assembler, stream);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], next);
}

}  // namespace
}  // namespace korvade
