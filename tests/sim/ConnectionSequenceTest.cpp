/*
 * Plays the editor's side of a connection against a VirtualUnit, first as raw bytes, then through
 * the editor's own reply readers. The read-all test changes and stores a preset, asks for the
 * slots, names and nine blocks, and rebuilds the record in a UnitState from the answers. The unit
 * keeps its state from one request to the next, so the changes and the Store must come before the
 * reading.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "model/UnitState.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {
namespace {

using simtest::Ask;
using simtest::EditorFrame;
using test::Hex;

// The answers of a fresh unit to the frames of a connection, byte for byte.
TEST(ConnectionSequence, GoldenReplies) {
    VirtualUnit unit;
    struct Case {
        Bytes request;
        std::string reply;
    } cases[] = {
        {Hex("10 02 00 01 01 10 10 03 11"), "10 02 01 00 01 10 10 03 11"},
        {Hex("10 02 00 01 01 12 10 03 13"), "10 02 01 00 01 01 10 03 00"},
        {EditorFrame(1, cmd::ActivePreset), "10 02 01 00 02 14 00 10 03 16"},
        {EditorFrame(1, cmd::Status), "10 02 01 00 08 2C 00 00 00 00 00 00 00 10 03 24"},
    };
    // An answer is 10 02, source, destination, the count of command and payload bytes, command,
    // payload, 10 03 and a checksum, the XOR of all before it. For the second answer
    // 10^02^01^00^01^01^10^03 = 00.
    for (const auto& c : cases) {
        auto out = unit.HandleFrame(c.request);
        ASSERT_EQ(out.size(), 1u) << HexLine(c.request);
        EXPECT_EQ(HexLine(out[0]), c.reply) << HexLine(c.request);
    }
}

TEST(ConnectionSequence, IdentityCarriesTheModelString) {
    UnitOptions options = test::WithId(7);
    options.model = "KORVADE V010 2.31";
    VirtualUnit unit(options);
    Message reply = Ask(unit, cmd::Identity);
    EXPECT_EQ(reply.command, cmd::Identity);
    EXPECT_EQ(reply.deviceId, 7);  // the answering unit's id is the source address
    EXPECT_EQ(ReadModelString(reply.payload), "KORVADE V010 2.31");
    VirtualUnit standard;
    // The first twelve characters are the model without its version, which is left open for the
    // standard unit.
    EXPECT_EQ(ReadModelString(Ask(standard, cmd::Identity).payload).substr(0, 12), "KORVADE V010");
}

TEST(ConnectionSequence, StatusReportsLockAndSourceSwitch) {
    struct Case {
        bool locked, sourceSwitch;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (auto c : cases) {
        UnitOptions options;
        options.sourceSwitch = c.sourceSwitch;
        if (c.locked) options.lockCode = std::array<std::uint8_t, 4>{'A', 'B', 'C', 'D'};
        VirtualUnit unit(options);
        Message reply = Ask(unit, cmd::Status);
        ASSERT_EQ(reply.payload.size(), 7u);
        UnitStatus status = ReadUnitStatus(reply.payload);
        EXPECT_EQ(status.locked, c.locked);
        EXPECT_EQ(status.sourceSwitch != 0, c.sourceSwitch);
    }
}

// The read-all chain, read with the editor's own reply readers: slot status, active preset, the
// thirty names and the nine blocks, which put together give the unit's current record.
TEST(ConnectionSequence, ReadAllChainRebuildsTheRecord) {
    VirtualUnit unit;
    unit.Record().SetGain(5, 321);
    unit.Record().SetDelay(7, 4410);
    unit.Record().SetWord(rec::EqBypassMask, 0x0A);  // in block 8, near the end of the record
    // The name goes into the current record before the Store, so that the slot receives it. Store
    // counts slots from 1, while the status bytes and name requests below count from 0, hence k ==
    // 2 and n == 2 for slot 3.
    Ask(unit, cmd::PresetName, Bytes{'L', 'i', 'v', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    Ask(unit, cmd::Store, {3});

    Message status = Ask(unit, cmd::SlotStatus);
    ASSERT_EQ(status.payload.size(), kUserSlots);
    auto flags = ReadSlotFlags(status.payload);
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        // 255 marks the stored slot in the raw answer; the reader turns it into 1.
        EXPECT_EQ(status.payload[k], k == 2 ? 255 : 0) << k;
        EXPECT_EQ(flags[k], k == 2 ? 1 : 0) << k;
    }

    Message active = Ask(unit, cmd::ActivePreset);
    ASSERT_EQ(active.payload.size(), 1u);
    EXPECT_EQ(active.payload[0], 3);

    for (std::uint8_t n = 0; n < kUserSlots; ++n) {
        Message reply = Ask(unit, cmd::SlotName, {n});
        EXPECT_EQ(reply.command, cmd::SlotName);
        auto name = ReadSlotName(reply.payload);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->index, n);
        EXPECT_EQ(std::string(name->name.begin(), name->name.end()), n == 2 ? "Live          " : "Default Preset");
    }

    UnitState editor;
    editor.record = PresetRecord{};
    for (std::uint8_t b = 0; b < kBlocks; ++b) {
        Message reply = Ask(unit, cmd::ReadBlock, {b});
        EXPECT_EQ(reply.command, cmd::BlockReply);
        ASSERT_EQ(reply.payload.size(), 1 + kBlockSize);
        EXPECT_EQ(reply.payload[0], b);
        // StoreBlock returns true with the last block and false with the earlier ones, which tells
        // the caller that the read is complete.
        EXPECT_EQ(editor.StoreBlock(reply.payload), b == kLastBlock);
    }
    PresetRecord expected = unit.Record();
    // The rebuilt record is expected to hold zeros in its first two bytes, so they are cleared in
    // this copy before the whole records are compared.
    expected.bytes[0] = expected.bytes[1] = 0;
    EXPECT_EQ(editor.record, expected);
    EXPECT_EQ(NameText(editor.record.PresetName()), "Live          ");
}

TEST(ConnectionSequence, LastBlockIsZeroBeyondTheRecord) {
    VirtualUnit unit;
    unit.Record().SetWord(rec::EqBypassMask, 0xFFFF);
    Message reply = Ask(unit, cmd::ReadBlock, {8});
    ASSERT_EQ(reply.payload.size(), 51u);
    // Block 8 starts at record byte 8 · 50 = 400, and payload byte 0 is the block number, so
    // record byte 428 is found at 1 + 28.
    EXPECT_EQ(reply.payload[1 + 28], 0xFF);  // record byte 428
    EXPECT_EQ(reply.payload[1 + 29], 0xFF);  // record byte 429
    // The record ends after byte 429, and the last 20 bytes of the block are filled with zeros.
    for (std::size_t i = 30; i < 50; ++i) EXPECT_EQ(reply.payload[1 + i], 0) << "block byte " << i;
}

}  // namespace
}  // namespace korvade
