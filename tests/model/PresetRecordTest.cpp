/*
 * Checks the 430-byte preset record, the unit state around it and the link groups read from its
 * masks. The layout is compared with literal offsets, so a shifted field cannot hide behind
 * matching accessors. Replies from the unit are collected block by block in a buffer and become
 * the current record when the last block arrives; blocks of a stored slot go to an image of their
 * own. Link groups are then derived from the masks held in the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "model/UnitState.h"
#include "model/LinkGroup.h"
#include "model/PresetRecord.h"

namespace korvade {
namespace {

// Low byte first, written independently of the record's own accessors.
void PutWord(std::array<std::uint8_t, 430>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The default record written out byte by byte from the layout table, with literal offsets.
TEST(PresetRecord, DefaultIsTheFactoryTableByteForByte) {
    std::array<std::uint8_t, 430> want{};
    std::memcpy(&want[2], "Default Preset", 14);
    const char* inNames[] = {"InA", "InB", "InC", "InD"};
    for (unsigned k = 0; k < 4; ++k) {
        // Inputs take 24 bytes each from offset 16, so the fourth ends at 112, where the outputs
        // begin.
        std::size_t b = 16 + 24 * k;
        std::memcpy(&want[b], inNames[k], 3);
        PutWord(want, b + 10, 49);
        PutWord(want, b + 12, 499);
        PutWord(want, b + 14, 99);
        PutWord(want, b + 18, 280);
        PutWord(want, b + 22, 1u << k);
    }
    const unsigned bandFreq[7] = {31, 71, 118, 161, 200, 240, 270};
    for (unsigned k = 0; k < 4; ++k) {
        // Outputs take 74 bytes each, so the fourth ends at 408, where the input mute mask lies.
        std::size_t b = 112 + 74 * k;
        std::string name = "Out" + std::to_string(k + 1);
        std::memcpy(&want[b], name.data(), 4);
        PutWord(want, b + 8, 1u << k);
        PutWord(want, b + 12, 300);
        // A band takes six bytes: gain word, frequency word, Q byte, type byte. Type stays zero
        // from the initialisation, and the seventh band ends at b + 58, where the compressor
        // fields start.
        for (unsigned m = 0; m < 7; ++m) {
            PutWord(want, b + 16 + 6 * m, 120);
            PutWord(want, b + 18 + 6 * m, bandFreq[m]);
            want[b + 20 + 6 * m] = 25;
        }
        PutWord(want, b + 60, 49);
        PutWord(want, b + 62, 499);
        PutWord(want, b + 64, 220);
        PutWord(want, b + 66, 280);
        PutWord(want, b + 72, 1u << k);
    }
    EXPECT_EQ(DefaultRecord().bytes, want);
    EXPECT_EQ(UnitState().record.bytes, want);
}

TEST(PresetRecord, TypedAccessWritesLittleEndianAtTheLayoutOffsets) {
    PresetRecord r{};
    r.SetBand(6, 3, PeqBand{0x0102, 0x0304, 5, 6});
    // Output channels start at 4, so channel 6 is the third block: 112 + 148 + 16 + 18 = 294.
    std::size_t b = 112 + 74 * 2 + 16 + 6 * 3;
    EXPECT_EQ(r.bytes[b], 0x02);
    EXPECT_EQ(r.bytes[b + 1], 0x01);
    EXPECT_EQ(r.bytes[b + 2], 0x04);
    EXPECT_EQ(r.bytes[b + 3], 0x03);
    EXPECT_EQ(r.bytes[b + 4], 5);
    EXPECT_EQ(r.bytes[b + 5], 6);
    r.SetComp(7, CompSettings{15, 12, 998, 2999, 220});
    EXPECT_EQ(r.bytes[112 + 74 * 3 + 58], 15);
    EXPECT_EQ(r.Word(112 + 74 * 3 + 62), 2999);
    // Inputs and outputs have separate mute words, each counting from its own first channel:
    // channel 5 is bit 1 of the word at 410.
    r.SetMute(2, true);
    r.SetMute(5, true);
    EXPECT_EQ(r.Word(408), 0b0100);
    EXPECT_EQ(r.Word(410), 0b0010);
    r.SetEqBypass(7, true);
    EXPECT_EQ(r.Word(428), 0b1000);
    // The record throws for an input's delay or a channel above 7, whereas the unit state's
    // getters below answer with zero.
    EXPECT_THROW(r.Delay(2), std::out_of_range);
    EXPECT_THROW(r.Gain(8), std::out_of_range);
}

TEST(UnitState, ReadingsOfTheWrongKindYieldZero) {
    UnitState unit;
    EXPECT_EQ(unit.GetDelay(1), 0);
    EXPECT_EQ(unit.GetBand(2, 0), PeqBand{});
    EXPECT_EQ(unit.GetEqBypassMask(3), 0);
    EXPECT_EQ(unit.GetCrossover(0), Crossover{});
    EXPECT_EQ(unit.GetSource(4), 0);
    EXPECT_FALSE(unit.GetBandBypass(0, 0));
    EXPECT_EQ(unit.GetBand(4, 1).freq, 71);
    EXPECT_EQ(unit.GetCrossover(5).lowPassFreq, 300);
}

// Builds a reply as the store functions expect it: the block number, then the data, 50 bytes for a
// full block.
std::vector<std::uint8_t> BlockReply(int block, std::uint8_t fill, std::size_t count = 50) {
    std::vector<std::uint8_t> reply(count + 1, fill);
    reply[0] = static_cast<std::uint8_t>(block);
    return reply;
}

// Nine blocks of 50 bytes fill 450 bytes, more than the record holds, so the tail of block 8 is
// dropped. Byte i comes from block i / 50, which was filled with its number plus one: byte 429
// reads 9.
TEST(UnitState, BlocksAreTakenOverAfterBlockEightKeepingBytesZeroAndOne) {
    UnitState unit;
    unit.record.bytes[0] = 0xAA;
    unit.record.bytes[1] = 0xBB;
    const PresetRecord before = unit.record;
    for (int b = 0; b < 8; ++b) EXPECT_FALSE(unit.StoreBlock(BlockReply(b, static_cast<std::uint8_t>(b + 1))));
    EXPECT_EQ(unit.record, before);  // nothing is taken over before block 8
    EXPECT_TRUE(unit.StoreBlock(BlockReply(8, 9)));
    EXPECT_EQ(unit.record.bytes[0], 0xAA);
    EXPECT_EQ(unit.record.bytes[1], 0xBB);
    for (std::size_t i = 2; i < 430; ++i) ASSERT_EQ(unit.record.bytes[i], i / 50 + 1) << "byte " << i;
}

TEST(UnitState, ShortAndOversizedBlocksStayInsideTheBuffer) {
    UnitState unit;
    unit.StoreBlock(BlockReply(3, 7));
    // Block 3 starts at 150, so ten bytes reach up to 159.
    unit.StoreBlock(BlockReply(3, 1, 10));  // short: the rest of block 3 keeps 7
    EXPECT_EQ(unit.blockBuffer[150], 1);
    EXPECT_EQ(unit.blockBuffer[159], 1);
    EXPECT_EQ(unit.blockBuffer[160], 7);
    // Block 2 covers 100 to 149; the 30 surplus bytes must not spill into block 3.
    unit.StoreBlock(BlockReply(2, 5, 80));  // too long: cut at the end of block 2
    EXPECT_EQ(unit.blockBuffer[149], 5);
    EXPECT_EQ(unit.blockBuffer[150], 1);
    EXPECT_TRUE(unit.StoreBlock(BlockReply(200, 9)));  // beyond 8: stores nothing, still takes over
    EXPECT_TRUE(unit.StoreBlock(BlockReply(8, 4, 60)));
    EXPECT_EQ(unit.blockBuffer[449], 4);
    // An empty reply has no block number to read and completes nothing.
    EXPECT_FALSE(unit.StoreBlock({}));
}

TEST(UnitState, SlotBlocksFillTheSlotImageUnchanged) {
    UnitState unit;
    // Slots count from 1 and images from 0. The first byte is 255 to show that a slot image takes
    // bytes 0 and 1 from the reply, unlike the current record.
    for (int b = 0; b <= 8; ++b) unit.StoreSlotBlock(17, BlockReply(b, static_cast<std::uint8_t>(b == 0 ? 255 : b)));
    const auto& slot = unit.slotImages[16];
    EXPECT_EQ(slot.slot, 17);
    EXPECT_EQ(slot.image[0], 255);
    EXPECT_EQ(slot.image[429], 8);
    EXPECT_EQ(unit.record, DefaultRecord());  // the current record is not touched
    // For slot 31 even the closing block 8 yields false.
    EXPECT_FALSE(unit.StoreSlotBlock(31, BlockReply(8, 1)));
}

TEST(LinkGroup, LeaderMaskDefinesTheGroupForEveryMember) {
    PresetRecord r = DefaultRecord();
    r.SetLinkMask(0, 0b0011);  // InA leads InB
    r.SetLinkMask(1, 0);
    r.SetLinkMask(5, 0b0110);  // Out2 leads Out3
    r.SetLinkMask(6, 0);
    struct Case {
        int channel;
        std::vector<int> group;
    };
    // Followers 1 and 6 have empty masks themselves, yet must report the same group as their
    // leaders 0 and 5.
    const Case cases[] = {
        {0, {0, 1}}, {1, {0, 1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5, 6}}, {6, {5, 6}}, {7, {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkGroupOf(r, c.channel), c.group) << "channel " << c.channel;
    EXPECT_EQ(LinkLeaderOf(r, 6), 5);
    r.SetLinkMask(3, 0);  // a follower that no mask names stands alone
    EXPECT_EQ(LinkGroupOf(r, 3), std::vector<int>{3});
}

// Which channel's view shows a channel: its own while its mask holds anything, else the first of
// its kind whose mask holds it, else none (a mask left empty by inconsistent link data).
TEST(LinkGroup, AChannelIsShownOnItsOwnViewOrOnTheOneWhoseMaskHoldsIt) {
    PresetRecord r = DefaultRecord();
    r.SetLinkMask(4, 0b0010);  // Out1 holds only Out2: still its own view
    r.SetLinkMask(5, 0);
    r.SetLinkMask(6, 0b1100);  // Out3 leads Out4
    r.SetLinkMask(7, 0);
    r.SetLinkMask(2, 0);  // InC is held by no mask
    struct Case {
        int channel;
        std::optional<int> shownOn;
    };
    // Out1 keeps its own view because its mask is not empty, even without its own bit. Out2 and
    // Out4 have empty masks and are found in those of channels 4 and 6.
    const Case cases[] = {{4, 4}, {5, 4}, {6, 6}, {7, 6}, {0, 0}, {2, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ShownOnChannelOf(r, c.channel), c.shownOn) << "channel " << c.channel;
}

}  // namespace
}  // namespace korvade
