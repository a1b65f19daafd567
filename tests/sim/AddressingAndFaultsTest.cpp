/*
 * Sends whole frames to a VirtualUnit and looks at what comes back, at the unit's record and id,
 * and at the journal. A frame is journaled whether or not it is answered, and an empty result
 * means silence. The addressing tests cover which destination ids are heard and how damaged frames
 * are treated. The fault tests set UnitFaults, which alter or drop the answers or, for a vanished
 * unit, also keep the command from being carried out.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "protocol/Commands.h"
#include "protocol/FrameAssembler.h"

namespace korvade {
namespace {

using simtest::Ask;
using simtest::EditorFrame;
using test::Hex;

// Which frames a unit with id 5 answers, by destination id and command.
TEST(Addressing, UnitAnswersItsOwnIdAndTheFixedAddresses) {
    // Three commands do not go by the unit's own id 5: a new id is sent to the id it sets (42), an
    // IP address to 253, and a discovery to 1, the last only when it comes as a datagram.
    struct Case {
        std::uint8_t destination, command;
        Bytes payload;
        FrameOrigin origin;
        bool answered;
    } cases[] = {
        {5, cmd::Poll, {}, FrameOrigin::Stream, true},
        {1, cmd::Poll, {}, FrameOrigin::Stream, false},
        {255, cmd::Poll, {}, FrameOrigin::Stream, false},
        {0, cmd::OpenLink, {}, FrameOrigin::Stream, false},
        {42, cmd::SetDeviceId, {42}, FrameOrigin::Stream, true},
        {253, cmd::SetIpAddress, {127, 0, 0, 9}, FrameOrigin::Stream, true},
        {7, cmd::SetIpAddress, {127, 0, 0, 9}, FrameOrigin::Stream, false},
        {1, cmd::Discovery, {}, FrameOrigin::Datagram, true},
        {1, cmd::Discovery, {}, FrameOrigin::Stream, false},
        {2, cmd::Discovery, {}, FrameOrigin::Datagram, false},
        {5, cmd::Reject, {}, FrameOrigin::Stream, false},
        {255, cmd::Reject, {}, FrameOrigin::Stream, false},
        {5, 0x77, {1, 2}, FrameOrigin::Stream, true},  // unknown code: acknowledged
    };
    for (const auto& c : cases) {
        // A fresh unit for each row, because SetDeviceId changes the id that later rows rely on
        // and the journal is expected to hold one line.
        VirtualUnit unit(test::WithId(5));
        auto out = unit.HandleFrame(EditorFrame(c.destination, c.command, c.payload), c.origin);
        EXPECT_EQ(out.size(), c.answered ? 1u : 0u) << int(c.destination) << " " << int(c.command);
        EXPECT_EQ(unit.GetJournal().Lines().size(), 1u);
    }
}

TEST(Addressing, NewIdIsTakenAndUsedForTheAnswer) {
    VirtualUnit unit(test::WithId(3));
    // The unit still has id 3 here. It hears a frame addressed to the id in the payload, and it
    // answers under the id just taken.
    Message reply = Ask(unit, EditorFrame(7, cmd::SetDeviceId, {7}));
    EXPECT_EQ(reply.command, cmd::Ack);
    EXPECT_EQ(reply.deviceId, 7);
    EXPECT_EQ(unit.DeviceId(), 7);
    EXPECT_TRUE(unit.HandleFrame(EditorFrame(3, cmd::Poll)).empty());
    // Ids outside 1..250 are not taken.
    for (std::uint8_t id : std::initializer_list<std::uint8_t>{0, 251, 255}) {
        Ask(unit, EditorFrame(id, cmd::SetDeviceId, {id}));
        EXPECT_EQ(unit.DeviceId(), 7);
    }
}

TEST(Addressing, IpAddressAndDiscoveryAnswer) {
    VirtualUnit unit(test::WithId(4));
    Ask(unit, EditorFrame(253, cmd::SetIpAddress, {192, 168, 1, 101}));
    EXPECT_EQ(unit.IpAddress(), (std::array<std::uint8_t, 4>{192, 168, 1, 101}));
    // The frame goes to the fixed id 1, not to 4; the answer carries 4 as its source and the
    // address set above as its payload.
    Message found = Ask(unit, Hex("10 02 00 01 01 16 10 03 17"), FrameOrigin::Datagram);
    EXPECT_EQ(found.command, cmd::Discovery);
    EXPECT_EQ(found.deviceId, 4);
    EXPECT_EQ(found.payload, (Bytes{192, 168, 1, 101}));

    std::string text = "Discovery: Who is out there?";
    Bytes request(text.begin(), text.end());
    EXPECT_EQ(unit.AnswerDiscoveryText(request), "KORVADE V010 1.00 ID 4 IP 192.168.1.101");
    // One zero byte after the text is accepted; a byte before it is not.
    request.push_back(0);
    EXPECT_TRUE(unit.AnswerDiscoveryText(request));
    request.insert(request.begin(), 'x');
    EXPECT_FALSE(unit.AnswerDiscoveryText(request));
}

TEST(Addressing, DamagedFramesAreJournaledButNotAnswered) {
    Bytes good = EditorFrame(1, cmd::Poll);
    Bytes badChecksum = good;
    badChecksum.back() ^= 0xFF;
    Bytes badTrailer = good;
    // In this nine-byte frame index 7 is the 03 of the closing 10 03; the checksum follows it.
    badTrailer[good.size() - 2] = 0x04;
    Bytes badLength = Hex("10 02 00 01 05 12 10 03 13");
    VirtualUnit unit;
    for (const Bytes& frame : {badChecksum, badTrailer, badLength}) EXPECT_TRUE(unit.HandleFrame(frame).empty());
    EXPECT_EQ(unit.HandleFrame(good).size(), 1u);
    EXPECT_EQ(unit.GetJournal().Lines(),
              (std::vector<std::string>{HexLine(badChecksum), HexLine(badTrailer), HexLine(badLength), HexLine(good)}));
    EXPECT_EQ(unit.GetJournal().Lines().back(), "10 02 00 01 01 12 10 03 13");
}

TEST(Faults, DropEveryThirdAnswerButCarryOutTheCommand) {
    VirtualUnit unit;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) { f.dropEvery = 3; }));
    std::vector<std::size_t> answers;
    for (std::uint16_t i = 1; i <= 7; ++i)
        answers.push_back(unit.HandleFrame(GainCommand(1, 0, i).BuildFrame()).size());
    // Counting starts with the first answer, so the third and sixth are lost and the seventh gets
    // through.
    EXPECT_EQ(answers, (std::vector<std::size_t>{1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(unit.Record().Gain(0), 7);
    EXPECT_EQ(unit.GetJournal().Lines().size(), 7u);
}

TEST(Faults, AnswerFromAnotherId) {
    VirtualUnit unit;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) { f.answerId = 9; }));
    auto out = unit.HandleFrame(EditorFrame(1, cmd::OpenLink));
    ASSERT_EQ(out.size(), 1u);
    // The source byte becomes 09, and the checksum, the XOR of all bytes before it, follows to 19.
    EXPECT_EQ(HexLine(out[0]), "10 02 09 00 01 10 10 03 19");
    EXPECT_TRUE(unit.HandleFrame(EditorFrame(9, cmd::OpenLink)).empty());  // the unit is still id 1
}

TEST(Faults, GarbageComesBeforeTheAnswerAndIsSkippedByAnAssembler) {
    VirtualUnit unit;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) { f.garbage = true; }));
    auto out = unit.HandleFrame(EditorFrame(1, cmd::OpenLink));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(IsFrame(out[0]));
    for (std::size_t first : {FrameAssembler::kSerialFirstCheck, FrameAssembler::kPacketFirstCheck}) {
        // Bytes go in one at a time, and Feed returns a frame once one is complete. With either
        // first-check value only the answer comes out.
        FrameAssembler assembler(first);
        std::vector<Bytes> frames;
        for (const Bytes& chunk : out)
            for (std::uint8_t b : chunk)
                if (auto f = assembler.Feed(b)) frames.push_back(*f);
        EXPECT_EQ(frames, std::vector<Bytes>{out[1]});
    }
}

TEST(Faults, VanishedUnitNeitherAnswersNorActs) {
    VirtualUnit unit;
    unit.SetFaults(test::FaultsWith([](UnitFaults& f) { f.vanished = true; }));
    EXPECT_TRUE(unit.HandleFrame(GainCommand(1, 0, 5).BuildFrame()).empty());
    // 280 is the gain of an untouched record, so the command had no effect although it was
    // journaled.
    EXPECT_EQ(unit.Record().Gain(0), 280);
    EXPECT_EQ(unit.GetJournal().Lines().size(), 1u);
    // A default set of faults replaces the old one as a whole, and the same command now takes
    // effect.
    unit.SetFaults({});
    EXPECT_EQ(unit.HandleFrame(GainCommand(1, 0, 5).BuildFrame()).size(), 1u);
    EXPECT_EQ(unit.Record().Gain(0), 5);
}

}  // namespace
}  // namespace korvade
