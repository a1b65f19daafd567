/*
 * Drives a simulated unit's preset memory with command frames and checks the replies and the state
 * left behind. StoreAs saves the live record into a slot, Upload reads a whole unit into an editor
 * state, and Download writes a parsed backup into a unit; the round-trip test chains all three.
 * Slots are counted in two ways: Store, Recall and SelectSlot use 1 to 30, while Memory(),
 * SlotName and Download frames use 0 to 29, so slot 5 is index 4.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "model/UnitState.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {
namespace {

using simtest::Ask;

// Pads with spaces to the fixed 14 bytes, so "Live" is followed by ten spaces. The text must not
// exceed 14 characters, because the copy runs for its full length.
std::array<std::uint8_t, 14> Name14(const std::string& text) {
    std::array<std::uint8_t, 14> name;
    name.fill(' ');
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

// Store carries only a slot number, so the name has to be put into the live record first. The
// unit's live record therefore keeps this name afterwards.
void StoreAs(VirtualUnit& unit, std::uint8_t slot, const std::string& name) {
    EXPECT_EQ(Ask(unit, PresetNameCommand(unit.DeviceId(), Name14(name)).BuildFrame()).command, cmd::Ack);
    EXPECT_EQ(Ask(unit, cmd::Store, {slot}).command, cmd::Ack);
}

// The editor's whole-unit upload: header, then per used slot select + nine block reads.
UnitState Upload(VirtualUnit& unit) {
    UnitState editor;
    Message header = Ask(unit, ReadEepromCommand(unit.DeviceId(), 0, 34).BuildFrame());
    EXPECT_EQ(header.command, cmd::ReadEeprom);
    EXPECT_EQ(header.payload.size(), 34u);
    std::copy(header.payload.begin(), header.payload.end(), editor.uploadHeader.begin());
    editor.slotFlags = ReadSlotFlags(Ask(unit, cmd::SlotStatus).payload);
    for (std::uint8_t slot = 1; slot <= kUserSlots; ++slot) {
        if (!editor.slotFlags[slot - 1u]) continue;
        // A block read names only the block, so the slot must be selected before its blocks are
        // read.
        EXPECT_EQ(Ask(unit, cmd::SelectSlot, {slot}).command, cmd::Ack);
        for (std::uint8_t b = 0; b < kBlocks; ++b) {
            Message block = Ask(unit, cmd::ReadSlotBlock, {b});
            EXPECT_EQ(block.command, cmd::ReadSlotBlock);
            editor.StoreSlotBlock(slot, block.payload);
        }
    }
    return editor;
}

// The editor's whole-unit download of a backup.
void Download(VirtualUnit& unit, const UnitFileContent& file) {
    std::uint8_t id = unit.DeviceId();
    // Clears every slot first, so that slots the backup lacks end up empty instead of keeping old
    // presets.
    EXPECT_EQ(Ask(unit, cmd::FactoryDefault).command, cmd::Ack);
    // Header byte 0 is left out: the write starts at address 1 and takes the 33 bytes after it.
    EXPECT_EQ(Ask(unit, WriteEepromCommand(id, 1, 33, std::span(file.header).subspan(1)).BuildFrame()).command,
              cmd::Ack);
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        if (!file.SlotStored(k)) continue;
        const auto& block = file.blocks[k];
        for (std::uint8_t b = 0; b < kBlocks; ++b) {
            // Eight blocks of 50 bytes and a last one of 19 make 419 image bytes. In the file each
            // slot has one byte ahead of its image, hence the 1 in the offset: block 8 starts at
            // file byte 401.
            std::size_t length = b < kLastBlock ? 50 : 19;
            auto data = std::span(block).subspan(1 + 50u * b, length);
            Message reply = Ask(unit, DownloadCommand(id, b, static_cast<std::uint8_t>(k), data).BuildFrame());
            EXPECT_EQ(reply.command, cmd::Download);
            EXPECT_EQ(reply.payload, Bytes{b});
        }
    }
    // The restart command gets no answer, unlike the writes before it, so an empty result is the
    // expected one.
    EXPECT_TRUE(unit.HandleFrame(McuResetCommand(id).BuildFrame()).empty());
}

TEST(UnitMemory, StoreKeepsTheRecordUnderTheGivenName) {
    VirtualUnit unit;
    unit.Record().SetGain(4, 111);
    StoreAs(unit, 5, "Live");
    EXPECT_TRUE(unit.Memory().Used(4));
    EXPECT_EQ(unit.ActivePreset(), 5);
    EXPECT_EQ(NameText(unit.Record().PresetName()), "Live          ");
    const auto& image = unit.Memory().Image(4);
    // A stored image is marked with 255 in byte 0; the rest is read back through a PresetRecord
    // below.
    EXPECT_EQ(image[0], 255);
    PresetRecord stored;
    stored.bytes = image;
    EXPECT_EQ(stored.Gain(4), 111);
    EXPECT_EQ(NameText(stored.PresetName()), "Live          ");
}

TEST(UnitMemory, StoreIntoTheFactorySlotOrBeyondDoesNothing) {
    // The values are the factory slot, the first number past the 30 user slots, and one far
    // beyond. The command is acknowledged all the same, so only the memory shows that nothing was
    // stored.
    for (std::uint8_t slot : std::initializer_list<std::uint8_t>{0, 31, 200}) {
        VirtualUnit unit;
        EXPECT_EQ(Ask(unit, cmd::Store, {slot}).command, cmd::Ack);
        for (std::size_t k = 0; k < kUserSlots; ++k) EXPECT_FALSE(unit.Memory().Used(k)) << int(slot);
        EXPECT_EQ(unit.ActivePreset(), 0);
    }
}

TEST(UnitMemory, RecallMakesTheSlotCurrent) {
    VirtualUnit unit;
    unit.Record().SetDelay(5, 999);
    StoreAs(unit, 2, "Stage");
    // Changes the live value after storing, so that 999 can only come back from the slot.
    unit.Record().SetDelay(5, 1);

    EXPECT_EQ(Ask(unit, cmd::Recall, {2}).command, cmd::Ack);
    EXPECT_EQ(unit.Record().Delay(5), 999);
    EXPECT_EQ(unit.Record().bytes[0], 0);  // the current preset carries no slot mark
    EXPECT_EQ(Ask(unit, cmd::ActivePreset).payload, Bytes{2});

    // Recalling 0 loads the factory preset, which needs no stored slot.
    EXPECT_EQ(Ask(unit, cmd::Recall, {0}).command, cmd::Ack);
    EXPECT_EQ(unit.Record(), DefaultRecord());
    EXPECT_EQ(unit.ActivePreset(), 0);
}

TEST(UnitMemory, RecallOfAnEmptySlotKeepsTheCurrentPreset) {
    VirtualUnit unit;
    unit.Record().SetGain(0, 5);
    PresetRecord before = unit.Record();
    // The acknowledgement does not tell whether anything was loaded; the record and the active
    // preset number do.
    EXPECT_EQ(Ask(unit, cmd::Recall, {9}).command, cmd::Ack);
    EXPECT_EQ(unit.Record(), before);
    EXPECT_EQ(unit.ActivePreset(), 0);
}

TEST(UnitMemory, FactoryDefaultClearsRecordAndSlots) {
    VirtualUnit unit;
    unit.Record().SetGain(0, 5);
    StoreAs(unit, 1, "One");
    StoreAs(unit, 30, "Thirty");
    EXPECT_EQ(Ask(unit, cmd::FactoryDefault).command, cmd::Ack);
    EXPECT_EQ(unit.Record(), DefaultRecord());
    EXPECT_EQ(unit.ActivePreset(), 0);
    auto flags = ReadSlotFlags(Ask(unit, cmd::SlotStatus).payload);
    for (auto f : flags) EXPECT_EQ(f, 0);
    // Index 29 is slot 30, which held "Thirty". Payload byte 0 is the index, so byte 1 is the
    // first letter of the name.
    EXPECT_EQ(Ask(unit, cmd::SlotName, {29}).payload[1], 'D');  // "Default Preset" again
}

TEST(UnitMemory, MemoryHeaderReadsWhatWasWrittenFromAddressOne) {
    VirtualUnit unit;
    std::uint8_t before = unit.Memory().Header()[0];
    Bytes data(33);
    // Values run from 0x40 to 0x60 without repeats, so a shift by one address would show up.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0x40 + i);
    EXPECT_EQ(Ask(unit, WriteEepromCommand(1, 1, 33, data).BuildFrame()).command, cmd::Ack);
    Message read = Ask(unit, ReadEepromCommand(1, 0, 34).BuildFrame());
    ASSERT_EQ(read.payload.size(), 34u);
    EXPECT_EQ(read.payload[0], before);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), read.payload.begin() + 1));
    // Beyond the header the memory reads as zero, and a write there is dropped.
    EXPECT_EQ(Ask(unit, WriteEepromCommand(1, 300, 2, Bytes{7, 7}).BuildFrame()).command, cmd::Ack);
    // data[i] lies at address i + 1, so a read from 30 starts with data[29]. Address 33 is the
    // last header byte, and 34 to 37 give the four zeros.
    EXPECT_EQ(Ask(unit, ReadEepromCommand(1, 30, 8).BuildFrame()).payload,
              (Bytes{data[29], data[30], data[31], data[32], 0, 0, 0, 0}));
}

// Upload from one unit, write the backup, read it back and download it into a second unit: the
// second unit ends with the same header (from byte 1) and the same stored presets.
TEST(UnitMemory, UploadAndDownloadRoundTrip) {
    VirtualUnit first;
    first.Record().SetGain(4, 123);
    StoreAs(first, 3, "Three");
    // These edits come after slot 3 was stored, so the two presets differ in more than their
    // names.
    first.Record().SetBand(7, 6, {200, 250, 80, 2});
    first.Record().SetPeqBypassMask(7, 0x40);
    StoreAs(first, 17, "Seventeen");
    Bytes header(33, 0x5A);
    Ask(first, WriteEepromCommand(1, 1, 33, header).BuildFrame());

    UnitState uploaded = Upload(first);
    // Slots 3 and 17 are indexes 2 and 16.
    for (std::size_t k = 0; k < kUserSlots; ++k) EXPECT_EQ(uploaded.slotFlags[k] != 0, k == 2 || k == 16) << k;
    UnitFileContent file = ParseUnitFile(UnitFileBytes(uploaded));

    VirtualUnit second(test::WithId(9));
    Download(second, file);
    // The reset that ends Download is the one restart expected; the writes themselves cause none.
    EXPECT_EQ(second.Restarts(), 1);
    EXPECT_EQ(second.Memory().Header(), first.Memory().Header());
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        EXPECT_EQ(second.Memory().Used(k), first.Memory().Used(k)) << k;
        if (!first.Memory().Used(k)) continue;
        // A download carries image bytes 0..418; 419 and beyond are 0 in both.
        EXPECT_EQ(second.Memory().Image(k), first.Memory().Image(k)) << k;
    }
    EXPECT_EQ(Ask(second, cmd::Recall, {17}).command, cmd::Ack);
    EXPECT_EQ(second.Record().Band(7, 6), (PeqBand{200, 250, 80, 2}));
    EXPECT_EQ(second.Record().PeqBypassMask(7), 0x40);
}

TEST(UnitMemory, DownloadBlockOutsideTheSlotsWritesNothing) {
    VirtualUnit unit;
    Bytes data(50, 255);
    // Slot index 30 is one past the last slot, and block 9 is one past the last block. The reply
    // still repeats the block number, so it does not prove a write.
    for (auto [block, slot] : {std::pair<std::uint8_t, std::uint8_t>{0, 30}, {9, 0}, {200, 1}}) {
        Message reply = Ask(unit, DownloadCommand(1, block, slot, data).BuildFrame());
        EXPECT_EQ(reply.command, cmd::Download);
        EXPECT_EQ(reply.payload, Bytes{block});
    }
    for (std::size_t k = 0; k < kUserSlots; ++k) EXPECT_FALSE(unit.Memory().Used(k)) << k;
    // A block longer than 50 bytes stays inside its own block.
    Bytes longer(60, 0x77);
    // Block 1 covers image bytes 50 to 99. Of the 60 bytes sent, the last ten would land in block
    // 2 and must be dropped.
    Ask(unit, DownloadCommand(1, 1, 0, longer).BuildFrame());
    EXPECT_EQ(unit.Memory().Image(0)[99], 0x77);
    EXPECT_NE(unit.Memory().Image(0)[100], 0x77);
}

TEST(UnitMemory, StateFromABackupLeavesTheFactoryPresetCurrent) {
    VirtualUnit source;
    StoreAs(source, 4, "Four");
    UnitFileContent file = ParseUnitFile(UnitFileBytes(Upload(source)));
    VirtualUnit unit;
    // An edit that LoadState has to replace, or the check against the default record would prove
    // nothing.
    unit.Record().SetGain(1, 1);
    unit.LoadState(file);
    EXPECT_EQ(unit.Record(), DefaultRecord());
    EXPECT_EQ(unit.ActivePreset(), 0);
    EXPECT_TRUE(unit.Memory().Used(3));
    EXPECT_FALSE(unit.Memory().Used(0));
    EXPECT_EQ(NameText(unit.Memory().Name(3)), "Four          ");
    EXPECT_EQ(NameText(unit.Memory().Name(0)), "Default Preset");
}

// After a restart the unit starts as its memory mode says.
TEST(UnitMemory, RestartFollowsTheMemoryMode) {
    // The three gains differ, so the result shows where the record came from: 100 is stored in
    // slot 1, 200 in slot 2, and 333 exists only in the live record.
    struct Case {
        std::uint8_t mode;
        std::uint16_t gainAfter;
        std::uint8_t activeAfter;
    } cases[] = {
        {0, 333, 2},  // memorize: the edits stay
        {1, 200, 2},  // forget: the active preset as stored
        {2, 100, 1},  // U01
    };
    for (auto c : cases) {
        VirtualUnit unit;
        unit.Record().SetGain(0, 100);
        StoreAs(unit, 1, "U1");
        unit.Record().SetGain(0, 200);
        // Storing also makes slot 2 the active preset, which modes 0 and 1 must keep.
        StoreAs(unit, 2, "U2");
        Ask(unit, PlainCommand(1, cmd::MemoryMode, c.mode).BuildFrame());
        Ask(unit, GainCommand(1, 0, 333).BuildFrame());
        EXPECT_TRUE(unit.HandleFrame(McuResetCommand(1).BuildFrame()).empty());
        EXPECT_EQ(unit.Record().Gain(0), c.gainAfter) << int(c.mode);
        EXPECT_EQ(unit.ActivePreset(), c.activeAfter) << int(c.mode);
        // No mode may lose the stored slots in a restart.
        EXPECT_TRUE(unit.Memory().Used(0) && unit.Memory().Used(1));
    }
}

}  // namespace
}  // namespace korvade
