/*
 * Runs the tool's preset procedures, from loading and storing to whole-unit backup, restore and
 * locking, against a virtual unit and compares the frames that reached it with the wanted ones. A
 * typical test runs a command through UnitFixture, cuts the connection's own reading off the
 * unit's journal with AfterRead, drops codes it does not care about with Without, and compares the
 * rest with lines made by Frame. The journal has to be cleared before a later command is looked
 * at, because AfterRead cuts at the first read it finds. A refusal shows as an empty journal where
 * the tool need not connect, or as nothing after the read where it must first see the slots. A
 * smaller group calls the procedures on a bare Session without a unit and looks at the record
 * instead.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "E2eSupport.h"
#include "link/ManualTimerSource.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "procedures/PresetMemory.h"
#include "procedures/UnitProcedures.h"

namespace korvade::e2e {
namespace {


// Files of this program's tests, removed at its end.
std::string TempPath(const std::string& name) {
    // Made on the first call and shared by all later ones, so the same name gives the same path
    // again: tests that must not see each other's files need different names.
    static const ScratchDir dir;
    return dir.Path(name);
}

// The journal lines after the connection's read-all (10, 13, 2C, 22, 14, 29 x30, 27 x9, 12).
std::vector<std::string> AfterRead(const std::vector<std::string>& journal) {
    // Stays 0 when no complete read is found, so a journal cut short comes back with its early
    // lines instead of looking empty.
    std::size_t start = 0;
    // The read ends with block 8, the last of blocks 0 to 8, whose number stands at offset 18 of a
    // 27 line. The code is compared first because substr throws on a line shorter than the offset.
    for (std::size_t i = 0; i < journal.size(); ++i)
        if (CommandOf(journal[i]) == "27" && journal[i].substr(18, 2) == "08") {
            // Only the first match counts. A recall or a factory reset reads the nine blocks
            // again, and those later 27 lines must stay in the result.
            start = i + 1;
            break;
        }
    while (start < journal.size() && (CommandOf(journal[start]) == "12" || CommandOf(journal[start]) == "40")) ++start;
    // Lines of code 12 and 40 are skipped only at the front; those further on remain, and a test
    // that does not want them passes the result through Without.
    return {journal.begin() + static_cast<std::ptrdiff_t>(start), journal.end()};
}

// Keeps the order of the remaining lines, so the result can still be compared as a sequence.
std::vector<std::string> Without(const std::vector<std::string>& lines, std::initializer_list<const char*> codes) {
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (std::none_of(codes.begin(), codes.end(), [&](const char* c) { return CommandOf(line) == c; }))
            kept.push_back(line);
    return kept;
}

// The wanted line is built by the tool's own Message class for device id 1, the id the fixture's
// unit has. Comparisons therefore pin down code, payload and order, but do not test the framing
// independently.
std::string Frame(std::uint8_t code, Bytes payload = {}) { return HexText(Message(1, code, std::move(payload)).BuildFrame()); }

// Checks a few positions in the long sequence rather than all of it, then compares the unit's
// whole preset image, which would show a parameter that was lost on the way.
TEST(Procedures, LoadingAPresetFileSendsEveryParameterInOrder) {
    UnitFixture f;
    PresetRecord preset = DefaultRecord();
    preset.SetGain(2, 150);
    preset.SetBand(7, 6, PeqBand{200, 250, 40, 2});
    // Bit 6 stands for the seventh band, the one set above. It comes out as the final 1 of the Peq
    // frame at index 123.
    preset.SetPeqBypassMask(7, 0b1000000);
    std::string file = TempPath("load.prs");
    WritePresetFile(file, preset);

    ASSERT_EQ(f.Run(f.SerialArgs(), {"load", file}), 0) << f.err.str();
    // Only code 40 is dropped, since the polls are part of the sequence checked here.
    auto sent = Without(AfterRead(f.Journal()), {"40"});
    // The highest index used below is 125, so fewer than 126 lines must stop the test before it
    // reads past the end.
    ASSERT_GE(sent.size(), 126u);
    EXPECT_EQ(sent[0], Frame(cmd::PresetName, Bytes(preset.PresetName().begin(), preset.PresetName().end())));
    // Channel 2 with gain 150 as two bytes, low byte first: 150, 0.
    EXPECT_EQ(sent[16], Frame(cmd::Gain, {2, 150, 0}));
    // The last band of Out4 with its bypass bit, then the poll that follows every band.
    EXPECT_EQ(sent[123], Frame(cmd::Peq, {7, 6, 200, 0, 250, 0, 40, 2, 1}));
    EXPECT_EQ(sent[124], Frame(cmd::Poll));
    EXPECT_EQ(sent[125], Frame(cmd::Poll));  // closes the load after the next level reply
    EXPECT_TRUE(std::equal(preset.Image().begin(), preset.Image().end(), f.unit.Record().Image().begin()));
}

// Three ways for a file to be unusable: a preset file of the wrong length, a unit file with a
// spoiled signature, and a unit file that is too short (12949 bytes, where a full one has 13010).
TEST(Procedures, RefusedFilesSendNothing) {
    UnitFixture f;
    std::string shortFile = TempPath("short.prs"), foreign = TempPath("foreign.unt"), tiny = TempPath("tiny.unt");
    WriteFileAtomically(shortFile, Bytes(435, 0));
    Bytes unt = UnitFileBytes(UnitState());
    // Changes one byte of an otherwise well-formed file, so the signature is the only thing left
    // to object to.
    unt[3] = 'x';
    WriteFileAtomically(foreign, unt);
    WriteFileAtomically(tiny, Bytes(12949, 0));
    EXPECT_EQ(f.Run(f.SerialArgs(), {"load", shortFile}), kExitRefused);
    EXPECT_NE(f.err.str().find("435 bytes"), std::string::npos) << f.err.str();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", foreign, "--yes"}), kExitRefused);
    EXPECT_NE(f.err.str().find("signature"), std::string::npos) << f.err.str();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", tiny, "--yes"}), kExitRefused);
    // The whole journal is empty, not just the part after the read: files are checked before the
    // tool connects.
    EXPECT_TRUE(f.Journal().empty());
}

// Codes outside what the unit accepts never reach it: a preset file, a backup slot or JSON holding
// one is refused, naming the field, before anything is sent or written.
TEST(Procedures, OutOfRangeCodesAreRefusedBeforeAnythingIsSent) {
    UnitFixture f;
    PresetRecord spoiled = DefaultRecord();
    // Channels 0 to 3 are the inputs and 4 to 7 the outputs, and bands count from 0, so channel 4,
    // band 2 is reported as Out1.peq3. Its gain of 9999 is far above the limit of 240.
    spoiled.SetBand(4, 2, PeqBand{9999, 100, 20, 0});
    std::string prs = TempPath("spoiled.prs"), unt = TempPath("spoiled.unt");
    WritePresetFile(prs, spoiled);
    UnitState unit;
    // The flag and the image are indexed from 0 while the slot number inside counts from 1: index
    // 4 is U05. The two agree here, so that the refusal can only come from the gain code.
    unit.slotFlags[4] = 1;
    unit.slotImages[4].slot = 5;
    // Set after the preset file was written, so only the image in the backup slot carries the mark
    // of a stored preset.
    spoiled.bytes[rec::SlotMark] = 255;
    std::copy(spoiled.bytes.begin(), spoiled.bytes.end(), unit.slotImages[4].image.begin());
    WriteFileAtomically(unt, UnitFileBytes(unit));

    EXPECT_EQ(f.Run(f.SerialArgs(), {"load", prs}), kExitRefused);
    EXPECT_NE(f.err.str().find("Out1.peq3.gain: code 9999, valid 0–240"), std::string::npos) << f.err.str();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", unt, "--yes"}), kExitRefused);
    EXPECT_NE(f.err.str().find("U05: Out1.peq3.gain: code 9999"), std::string::npos) << f.err.str();
    EXPECT_TRUE(f.Journal().empty());

    std::string json = TempPath("spoiled.json"), written = TempPath("from-json.prs");
    // The two empty bands only take up places 0 and 1, which makes the third one peq3 of the first
    // output, the same field as above.
    std::ofstream(json) << R"({"outputs": [{"bands": [{}, {}, {"gain": 9999}]}]})";
    EXPECT_EQ(f.Run({}, {"preset", "from-json", json, "-o", written}), kExitRefused);
    EXPECT_NE(f.err.str().find("Out1.peq3.gain"), std::string::npos) << f.err.str();
    // A refused conversion must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST(Procedures, StoreLiveIntoU05AndRecallIt) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U05", "Live"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "stored U05 \"Live\"\n");
    auto sent = Without(AfterRead(f.Journal()), {"40", "12"});
    ASSERT_EQ(sent.size(), 2u);
    // The name travels padded with spaces to 14 bytes: 4 letters and 10 spaces. It goes ahead of
    // the store frame, which carries only the slot number, counted from 1.
    EXPECT_EQ(sent[0], Frame(cmd::PresetName, {'L', 'i', 'v', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(sent[1], Frame(cmd::Store, {5}));

    // Without this, AfterRead would cut at the store command's read and return the rest of both
    // commands.
    f.unit.GetJournal().Clear();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"recall", "5"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "recalled U05 \"Live\"\n");
    sent = Without(AfterRead(f.Journal()), {"40", "12"});
    // After the recall the tool reads all nine blocks again, because the unit's current preset has
    // been replaced.
    std::vector<std::string> want = {Frame(cmd::Recall, {5})};
    for (std::uint8_t b = 0; b < 9; ++b) want.push_back(Frame(cmd::ReadBlock, {b}));
    EXPECT_EQ(sent, want);
}

// A stored preset is not overwritten by accident: off a terminal, store onto a slot that holds one
// needs --yes and sends nothing without it; an empty slot needs no question.
TEST(Procedures, StoreOntoAStoredPresetNeedsYes) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U05", "Live"}), 0) << f.err.str();
    f.unit.GetJournal().Clear();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"store", "U05", "Other"}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: store replaces U05 \"Live\"; add --yes to go ahead\n");
    EXPECT_EQ(f.out.str(), "");
    // The tool has to connect to learn that U05 is taken and by what name, so the read itself is
    // allowed. Nothing may follow it.
    EXPECT_TRUE(Without(AfterRead(f.Journal()), {"40", "12"}).empty());
    EXPECT_EQ(NameText(f.unit.Memory().Name(4)), "Live          ");

    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U05", "Other", "--yes"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "stored U05 \"Other\"\n");
    EXPECT_EQ(NameText(f.unit.Memory().Name(4)), "Other         ");
    // No --yes here: U06 is empty, so nothing would be lost.
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U06", "Next"}), 0) << f.err.str();
}

// A unit with presets in U03 and U17, its backup, a restore into a fresh unit, and the backup of
// that unit, which must give the same file.
TEST(Procedures, BackupRestoreRoundTrip) {
    std::string first = TempPath("first.unt"), second = TempPath("second.unt");
    Bytes firstBytes;
    {
        UnitFixture f;
        // Gains are changed directly in the unit between the two stores, so that each slot holds a
        // different image and a mix-up of the two would show.
        f.unit.Record().SetGain(0, 111);
        ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U03", "Three"}), 0) << f.err.str();
        f.unit.Record().SetGain(0, 222);
        ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U17", "Seventeen"}), 0) << f.err.str();
        // The two store commands above left reads of their own in the journal; the comparison
        // below needs the one of the backup.
        f.unit.GetJournal().Clear();
        ASSERT_EQ(f.Run(f.SerialArgs(), {"backup", first}), 0) << f.err.str();

        auto sent = Without(AfterRead(f.Journal()), {"40"});
        // Slot flags are asked for once, then only the two stored slots are selected and read,
        // nine blocks each. With the closing poll that makes 1 + 2 × 10 + 1 = 22 frames; the 28
        // empty slots cost none.
        std::vector<std::string> want = {Frame(cmd::ReadEeprom, {0, 0, 34}), Frame(cmd::SelectSlot, {3})};
        for (std::uint8_t b = 0; b < 9; ++b) want.push_back(Frame(cmd::ReadSlotBlock, {b}));
        want.push_back(Frame(cmd::SelectSlot, {17}));
        for (std::uint8_t b = 0; b < 9; ++b) want.push_back(Frame(cmd::ReadSlotBlock, {b}));
        want.push_back(Frame(cmd::Poll));
        // Cuts off whatever follows the closing poll. The min keeps resize from padding a short
        // journal with empty strings, so a missing frame shows up as a difference in length.
        sent.resize(std::min(sent.size(), want.size()));
        EXPECT_EQ(sent, want);

        firstBytes = ReadWholeFile(first);
        ASSERT_EQ(firstBytes.size(), 13010u);
        UnitFileContent content = ParseUnitFile(firstBytes);
        for (std::size_t k = 0; k < 30; ++k) {
            bool stored = k == 2 || k == 16;
            EXPECT_EQ(content.SlotStored(k), stored) << k;
            if (!stored) {
                // The first byte of a block tells its state: 100 for an empty slot, otherwise the
                // slot number counted from 1, as in the 3 at index 2 below.
                EXPECT_EQ(content.blocks[k][0], 100) << k;
            }
        }
        EXPECT_EQ(content.blocks[2][0], 3);
        PresetRecord three;
        // Skips that first byte; the 429 bytes after it are the preset image.
        std::copy_n(content.blocks[2].begin() + 1, 429, three.bytes.begin());
        EXPECT_EQ(three.Gain(0), 111);
        EXPECT_EQ(NameText(three.PresetName()), "Three         ");
    }
    {
        UnitFixture fresh;
        ASSERT_EQ(fresh.Run(fresh.SerialArgs(), {"restore", first, "--yes"}), 0) << fresh.err.str();
        auto sent = AfterRead(fresh.Journal());
        // The reset, one 1A frame, two slots of nine blocks, and the restart: 21 lines, the last
        // at index 20. Nothing is filtered out here, so no other frame may come between them.
        ASSERT_GE(sent.size(), 2u + 18u + 1u);
        EXPECT_EQ(sent[0], Frame(cmd::FactoryDefault));
        EXPECT_EQ(CommandOf(sent[1]), "1A");
        EXPECT_EQ(CommandsOf(std::vector<std::string>(sent.begin() + 2, sent.begin() + 20)), std::vector<std::string>(18, "25"));
        EXPECT_EQ(sent[20], Frame(cmd::McuReset));
        EXPECT_EQ(fresh.unit.Restarts(), 1);
        ASSERT_EQ(fresh.Run(fresh.SerialArgs(), {"backup", second}), 0) << fresh.err.str();
    }
    // Byte equality covers the empty slots and everything outside the preset images too, which the
    // checks above do not look at.
    EXPECT_EQ(ReadWholeFile(second), firstBytes);
}

TEST(Procedures, BackupBrokenOffLeavesTheExistingFileAlone) {
    UnitFixture f;
    // Without a stored preset the backup would be refused before it asks for a slot block, and the
    // fault below would never strike.
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U01", "One"}), 0) << f.err.str();
    std::string target = TempPath("keep.unt");
    WriteFileAtomically(target, Bytes{'o', 'l', 'd'});
    // The unit answers the connection's read and falls silent at the first slot block, so the
    // failure comes in the middle of the transfer.
    f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.vanishOn = cmd::ReadSlotBlock; }));
    EXPECT_EQ(f.Run(f.SerialArgs(), {"backup", target}), kExitNoUnit);
    EXPECT_EQ(f.err.str(), "korvade: link broken\n");
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'o', 'l', 'd'}));
}

TEST(Procedures, FactoryDefaultIsFollowedByAFullReRead) {
    UnitFixture f;
    // Moves the record away from what DefaultRecord gives, so that the comparison at the end
    // depends on the reset.
    f.unit.Record().SetGain(4, 10);
    ASSERT_EQ(f.Run(f.SerialArgs(), {"factory-reset", "--yes"}), 0) << f.err.str();
    // The reset, then the whole state again: slot flags, active preset, every slot name and every
    // block of the current preset, each asked for once and in order.
    std::vector<std::string> want = {Frame(cmd::FactoryDefault), Frame(cmd::SlotStatus), Frame(cmd::ActivePreset)};
    // Slot names are asked for by an index from 0, unlike store and recall, which carry the slot
    // number from 1.
    for (std::uint8_t n = 0; n < 30; ++n) want.push_back(Frame(cmd::SlotName, {n}));
    for (std::uint8_t b = 0; b < 9; ++b) want.push_back(Frame(cmd::ReadBlock, {b}));
    auto sent = Without(AfterRead(f.Journal()), {"40"});
    // 3 + 30 + 9 = 42 frames are wanted. What comes after them is cut off, but a shorter journal
    // must fail here, before resize would lengthen it.
    ASSERT_GE(sent.size(), want.size());
    sent.resize(want.size());
    EXPECT_EQ(sent, want);
    const PresetRecord defaults = DefaultRecord();
    EXPECT_TRUE(std::equal(defaults.Image().begin(), defaults.Image().end(), f.unit.Record().Image().begin()));
}

TEST(Procedures, LinkingInBToInAWithAUnit) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"link", "InA,InB"}), 0) << f.err.str();
    auto sent = Without(AfterRead(f.Journal()), {"40"});
    ASSERT_GE(sent.size(), 5u);
    // InA is copied onto InB first, so both hold the same settings when the group is formed. The
    // leader's mask then has bits 0 and 1 set, which is 3, and the follower's is 0.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5),
              (std::vector<std::string>{Frame(cmd::CopyChannel, {0, 1}), Frame(cmd::LinkMask, {0, 3}),
                                        Frame(cmd::LinkMask, {1, 0}), Frame(cmd::Poll), Frame(cmd::SlotStatus)}));
    EXPECT_EQ(f.unit.Record().LinkMask(0), 3);
    EXPECT_EQ(f.unit.Record().LinkMask(1), 0);

    f.unit.GetJournal().Clear();
    // The wanted group is already there, so the tool sends neither the copy nor the masks a second
    // time.
    ASSERT_EQ(f.Run(f.SerialArgs(), {"link", "InA,InB"}), 0);
    EXPECT_EQ(f.out.str(), "no change\n");
    EXPECT_TRUE(Without(AfterRead(f.Journal()), {"40", "12"}).empty());
}

TEST(Procedures, CopyLockAndSignalCommands) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"copy", "Out1", "Out3"}), 0) << f.err.str();
    EXPECT_EQ(Without(AfterRead(f.Journal()), {"40"}).front(), Frame(cmd::CopyChannel, {4, 6}));

    struct Case {
        std::vector<std::string> command;
        std::string frame;
    };
    // The lock case has to stay last: all cases share one unit, and once it is locked, further
    // commands are refused, as the info command after the loop shows. The code is sent in capitals
    // and filled up with zeros to four bytes.
    const Case cases[] = {
        {{"test-signal", "sine", "1KHz"}, Frame(cmd::WorkMode, {3, 17})},
        {{"test-signal", "white"}, Frame(cmd::WorkMode, {2, 0})},
        {{"memory-mode", "forget"}, Frame(cmd::MemoryMode, {1})},
        {{"lock", "ab"}, Frame(cmd::SetLock, {'A', 'B', 0, 0})},
    };
    for (const Case& c : cases) {
        f.unit.GetJournal().Clear();
        ASSERT_EQ(f.Run(f.SerialArgs(), c.command), 0) << f.err.str();
        auto sent = Without(AfterRead(f.Journal()), {"40", "12"});
        ASSERT_FALSE(sent.empty()) << c.command[0];
        EXPECT_EQ(sent.front(), c.frame) << c.command[0];
    }
    EXPECT_TRUE(f.unit.Locked());
    EXPECT_EQ(f.Run(f.SerialArgs(), {"info"}), kExitRefused);
}

TEST(Procedures, IdAndAddressAreNotChangedOverASerialLink) {
    UnitFixture f;
    EXPECT_EQ(f.Run(f.SerialArgs(), {"set-id", "7"}), kExitRefused);
    EXPECT_NE(f.err.str().find("only over USB"), std::string::npos);
    EXPECT_EQ(f.unit.DeviceId(), 1);
}

// "locked" only once the unit has acknowledged the code; a unit gone before or while the code
// travels is a broken link, not a lock.
TEST(ProceduresLock, LockedIsReportedOnlyWhenTheUnitTookTheCode) {
    struct Case {
        const char* name;
        // The command at which the unit falls silent; nullopt leaves it answering throughout.
        std::optional<std::uint8_t> vanishOn;
        int status;
        std::string err;
        bool locked;
    };
    const Case cases[] = {
        {"a unit that takes the code", std::nullopt, kExitOk, "", true},
        {"a unit gone before the code arrives", cmd::Poll, kExitNoUnit, "korvade: link broken\n", false},
        {"a unit gone as the code arrives", cmd::SetLock, kExitNoUnit, "korvade: link broken\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitFixture f;
        f.unit.SetFaults(FaultsWith([&](UnitFaults& x) { x.vanishOn = c.vanishOn; }));
        EXPECT_EQ(f.Run(f.SerialArgs(), {"lock", "ab"}), c.status);
        EXPECT_EQ(f.err.str(), c.err);
        EXPECT_EQ(f.out.str(), c.status == kExitOk ? "locked\n" : "");
        // Asks the unit itself, so a tool that only prints the right words does not pass.
        EXPECT_EQ(f.unit.Locked(), c.locked);
    }
}

// A code given as "-" comes from the first line of standard input, so it never shows in the
// process list.
TEST(ProceduresLock, CodeFromStandardInput) {
    {
        UnitFixture f;
        // Only the first line counts. The letters are raised to capitals and the digit stays as it
        // is, giving WX9Z.
        f.in.str("wx9z\nnot this\n");
        ASSERT_EQ(f.Run(f.SerialArgs(), {"lock", "-"}), kExitOk) << f.err.str();
        EXPECT_TRUE(f.unit.Locked());
        EXPECT_EQ(f.unit.LockCode(), (std::array<std::uint8_t, 4>{'W', 'X', '9', 'Z'}));
    }
    {
        UnitFixture f(LockedWith({'W', 'X', '9', 'Z'}));
        // The carriage return of a Windows line end must not become part of the code, or it would
        // no longer match the four characters the unit is locked with.
        f.in.str("wx9z\r\n");
        ASSERT_EQ(f.Run(f.SerialArgs(), {"unlock", "-"}), kExitOk) << f.err.str();
        EXPECT_EQ(f.out.str(), "unlocked\n");
    }
    {
        UnitFixture f;
        f.in.str("");
        EXPECT_EQ(f.Run(f.SerialArgs(), {"lock", "-"}), kExitRefused);
        EXPECT_EQ(f.err.str(), "korvade: lock: no code on standard input\n");
        EXPECT_FALSE(f.unit.Locked());
        // An empty input is noticed before the tool connects, so the unit sees nothing at all.
        EXPECT_TRUE(f.Journal().empty());
    }
    UnitFixture f;
    for (const char* command : {"lock", "unlock"}) {
        ASSERT_EQ(f.Run({}, {command, "--help"}), kExitOk) << command;
        EXPECT_NE(f.out.str().find("- reads the code from the first line of standard input"), std::string::npos)
            << f.out.str();
    }
}

TEST(ProceduresRecall, PrintsTheNameReadBackAndRefusesAnEmptySlot) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U02", "Second"}), kExitOk) << f.err.str();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"recall", "F00"}), kExitOk) << f.err.str();
    EXPECT_EQ(f.out.str(), "recalled F00 \"Default Preset\"\n");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"recall", "U02"}), kExitOk) << f.err.str();
    EXPECT_EQ(f.out.str(), "recalled U02 \"Second\"\n");

    f.unit.GetJournal().Clear();
    // U09 was never stored to. The refusal comes after the connection's read, and the preset
    // recalled last, U02, stays active.
    EXPECT_EQ(f.Run(f.SerialArgs(), {"recall", "U09"}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: U09 holds no preset\n");
    EXPECT_EQ(f.out.str(), "");
    EXPECT_TRUE(Without(AfterRead(f.Journal()), {"40", "12"}).empty());
    EXPECT_EQ(f.unit.ActivePreset(), 2);
}

// Without a unit the procedures change the record only.
TEST(ProceduresOffLine, CopyAndLinkChangeTheRecordOnly) {
    ManualTimerSource timers;
    UnitState control;
    Session session(control, timers);
    // A reference into the state the session works on, so the checks below see what the procedures
    // changed.
    PresetRecord& r = control.record;
    // For outputs, bit 0 of the mask is Out1: 0b1100 names Out3 and Out4. As with the inputs, the
    // mask sits on the leader and the follower holds 0.
    r.SetLinkMask(6, 0b1100);  // Out3 leads Out4
    r.SetLinkMask(7, 0);
    r.SetBand(4, 1, PeqBand{200, 100, 30, 2});
    r.SetDelay(4, 500);
    r.SetMute(4, true);
    // A routing unlike that of the targets, so that copying it by mistake would be seen.
    r.SetMatrixMask(4, 0b1111);
    // The target Out3 leads a group, so its follower Out4 must take the settings as well; the loop
    // checks both.
    CopyChannel(session, 4, 6, true);
    for (int c : {6, 7}) {
        EXPECT_EQ(r.Band(c, 1), (PeqBand{200, 100, 30, 2})) << c;
        EXPECT_EQ(r.Delay(c), 500) << c;
        EXPECT_TRUE(r.Mute(c)) << c;
        // Each keeps its own single input: bit 2 (4) for Out3, bit 3 (8) for Out4.
        EXPECT_EQ(r.MatrixMask(c), c == 6 ? 4 : 8) << c;  // routing is not copied
        EXPECT_EQ(NameText(r.Name(c)), c == 6 ? "Out3" : "Out4");
    }
    EXPECT_EQ(r.LinkMask(6), 0b1100);

    FollowGrid follow = FollowGridOf(r);
    // An entry holds the index of the channel that is followed. The grid starts from the record's
    // present groups, so the link of Out3 and Out4 is carried along.
    follow[1] = 0;  // InB follows InA
    // Set just before linking, so InB can get 300 only from SetLinkGroups.
    r.SetGain(0, 300);
    EXPECT_TRUE(SetLinkGroups(session, follow));
    EXPECT_EQ(r.LinkMask(0), 3);
    EXPECT_EQ(r.LinkMask(1), 0);
    EXPECT_EQ(r.Gain(1), 300);  // InB took InA's settings
    // False means nothing was changed, either because the groups are already as asked, as here, or
    // because the grid is not allowed, as below.
    EXPECT_FALSE(SetLinkGroups(session, follow));
    follow[2] = 1;  // InC may not follow a follower
    EXPECT_FALSE(SetLinkGroups(session, follow));
}

}  // namespace
}  // namespace korvade::e2e

namespace korvade::e2e {
namespace {

// A session without a unit, for procedures called directly. The session is built from the other
// two members and so must be declared after them: members are constructed in the order of
// declaration and destroyed in reverse.
class ProcedureUnitTest : public ::testing::Test {
protected:
    ProcedureUnitTest() : session(control, timers) {}
    ManualTimerSource timers;
    UnitState control;
    Session session;
};

TEST_F(ProcedureUnitTest, OffLineStoreNamesTheSlotAndSendsNothing) {
    struct Names : SessionObserver {
        void SlotNameChanged(int n, const std::string& name) override { named.emplace_back(n, name); }
        std::vector<std::pair<int, std::string>> named;
    } names;
    session.AddObserver(&names);
    // The procedure takes the slot index 4, while observers are told the slot number 5. An empty
    // name becomes fourteen spaces.
    EXPECT_FALSE(StorePreset(session, 4, PaddedPresetName("")));
    EXPECT_EQ(names.named, (std::vector<std::pair<int, std::string>>{{5, "              "}}));
    // With no unit to answer, the operation stays at its first step, and the slot is not flagged
    // as stored.
    EXPECT_EQ(session.Pending(), PendingOperation::StoreName);
    EXPECT_EQ(control.slotFlags[4], 0);
    EXPECT_FALSE(RecallPreset(session, 0));
    EXPECT_FALSE(FactoryDefault(session));
    // The session belongs to the fixture and outlives this local observer, so it must not keep a
    // pointer to it.
    session.RemoveObserver(&names);
}

TEST_F(ProcedureUnitTest, PaddedPresetNameIsCutToFourteen) {
    // Fifteen characters with the exclamation mark, which is the one that is dropped.
    auto name = PaddedPresetName("Fourteen chars!");
    EXPECT_EQ(std::string(name.begin(), name.end()), "Fourteen chars");
}

// A backup whose slot block names another slot than its place would mix two presets: refused
// before anything is sent.
TEST(ProceduresRestore, MismatchedSlotNumberIsRefused) {
    UnitFixture f;
    UnitState source;
    source.slotFlags[4] = 1;
    source.slotImages[4].slot = 9;  // the block of U05 says U09
    PresetRecord stored = DefaultRecord();
    // Makes the image an otherwise valid stored preset, leaving the slot number as the only reason
    // to refuse.
    stored.bytes[rec::SlotMark] = 255;
    std::copy(stored.bytes.begin(), stored.bytes.end(), source.slotImages[4].image.begin());
    std::string file = TempPath("mismatch.unt");
    WriteUnitFile(file, source);
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", file, "--yes"}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: " + file + ": U05: its block is marked for slot 9\n");
    EXPECT_TRUE(AfterRead(f.Journal()).empty() || Without(AfterRead(f.Journal()), {"40", "12"}).empty());
}

// The edges of a whole-unit transfer: each ends with one line and a status that says it failed,
// and leaves no file, or the existing one, behind.
class TransferEdges : public ::testing::Test {
  protected:
    // Leaves a unit with two stored presets, a good backup of it on disk and an empty journal. A
    // failed ASSERT here keeps the test body from running on a half-prepared unit.
    void SetUp() override {
        ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U03", "Three"}), 0) << f.err.str();
        ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U17", "Seventeen"}), 0) << f.err.str();
        ASSERT_EQ(f.Run(f.SerialArgs(), {"backup", backup}), 0) << f.err.str();
        f.unit.GetJournal().Clear();
    }
    std::string Err() const { return f.err.str(); }
    long ErrLines() const {
        const std::string text = f.err.str();
        return std::count(text.begin(), text.end(), '\n');
    }

    UnitFixture f;
    // The path is the same for every test of this fixture; each SetUp writes the backup anew.
    std::string backup = TempPath("edges.unt");
};

TEST_F(TransferEdges, BackupToAPlaceThatCannotBeWrittenAsksTheUnitNothing) {
    for (const std::string& target : {TempPath("no/such/folder/b.unt"), TempPath("")}) {
        EXPECT_EQ(f.Run(f.SerialArgs(), {"backup", target}), kExitRefused);
        EXPECT_EQ(ErrLines(), 1) << Err();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the reason after the colon open.
        EXPECT_EQ(Err().rfind("korvade: cannot write " + target + ": ", 0), 0u) << Err();
        EXPECT_TRUE(f.Journal().empty()) << "connected although the file could not be written";
    }
}

TEST_F(TransferEdges, WrongBlockNumbersStopTheTransfer) {
    // The unit now names a block one higher than the one asked for, so the very first answer is
    // wrong: 1 instead of 0. The fault stays on for the restore further down.
    f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.blockSkew = 1; }));
    const std::string target = TempPath("skewed.unt");
    EXPECT_EQ(f.Run(f.SerialArgs(), {"backup", target}), kExitNoUnit);
    EXPECT_EQ(Err(), "korvade: the unit answered block 1 of U03 where block 0 was asked for; the backup was stopped\n");
    EXPECT_FALSE(std::filesystem::exists(target));

    // A restore follows the unit's count no further than its first wrong answer.
    f.unit.GetJournal().Clear();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", backup, "--yes"}), kExitNoUnit);
    EXPECT_EQ(Err(), "korvade: the unit answered block 1 of U03 where block 0 was sent; the restore was stopped and "
                     "the unit holds only part of the backup\n");
    auto sent = Without(AfterRead(f.Journal()), {"40", "12"});
    // The backup holds two slots of nine blocks. After the wrong answer to the first one, the
    // other 17 must not be sent.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& l) { return CommandOf(l) == "25"; }), 1);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& l) { return CommandOf(l) == "04"; }), 0);
}

TEST_F(TransferEdges, RestoreBrokenOffHalfWaySaysSo) {
    // The silence begins with the first block sent, when the restore has already reset the unit.
    // That is why the message warns about its content.
    f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.vanishOn = cmd::Download; }));
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", backup, "--yes"}), kExitNoUnit);
    EXPECT_EQ(Err(), "korvade: link broken; the restore was broken off and the unit holds only part of the backup\n");
    // The restart is the last step of a restore and must not follow a broken transfer.
    EXPECT_EQ(f.unit.Restarts(), 0);
}

TEST_F(TransferEdges, ReadOfAVanishedUnitLeavesTheTargetAlone) {
    const std::string target = TempPath("kept.prs");
    WriteFileAtomically(target, Bytes{'o', 'l', 'd'});
    f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.vanishOn = cmd::ReadBlock; }));
    EXPECT_EQ(f.Run(f.SerialArgs(), {"read", "-o", target}), kExitNoUnit);
    // Here only the number of lines is fixed, not the wording.
    EXPECT_EQ(ErrLines(), 1) << Err();
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'o', 'l', 'd'}));
}

// Names travel as the unit keeps them, one Latin-1 byte per character, and come back as UTF-8.
TEST(ProceduresStore, NamesAreLatin1CountedInCharacters) {
    UnitFixture f;
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U07", "Süß"}), 0) << f.err.str();
    const auto name = f.unit.Memory().Name(6);
    // Süß is five bytes in UTF-8 but three characters: one byte each in Latin-1, then eleven
    // spaces to fill the fourteen.
    EXPECT_EQ(Bytes(name.begin(), name.end()),
              (Bytes{'S', 0xFC, 0xDF, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    ASSERT_EQ(f.Run(f.SerialArgs(), {"recall", "U07"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "recalled U07 \"Süß\"\n");

    // Fourteen characters of two bytes each fit; what Latin-1 cannot hold is refused unsent.
    ASSERT_EQ(f.Run(f.SerialArgs(), {"store", "U08", "ÄÖÜäöüßéèêëàáâ"}), 0) << f.err.str();
    f.unit.GetJournal().Clear();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"store", "U09", "音响"}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: store: only Latin-1 characters can be stored in a name\n");
    // The name is checked before connecting, so not even the read takes place.
    EXPECT_TRUE(f.Journal().empty());
}

// What replaces the unit's content goes ahead only when asked for: a script without a terminal
// must say --yes, and is refused before anything is sent.
TEST_F(TransferEdges, ReplacingTheUnitNeedsYesWithoutATerminal) {
    for (const char* command : {"restore", "factory-reset"}) {
        std::vector<std::string> args = {command};
        // The restore gets a valid backup, so that the missing --yes is the only thing to refuse.
        if (std::string(command) == "restore") args.push_back(backup);
        EXPECT_EQ(f.Run(f.SerialArgs(), args), kExitRefused) << command;
        EXPECT_EQ(Err(), std::string("korvade: ") + command + " replaces what the unit holds; add --yes to go ahead\n");
        // Unlike store, which must first look whether the slot is taken, these two replace content
        // in any case and are refused without connecting.
        EXPECT_TRUE(f.Journal().empty()) << command;
    }
}

// What scripts read: the identity and the stored presets, and the meters, as JSON.
TEST_F(TransferEdges, InfoAndLevelsAsJson) {
    ASSERT_EQ(f.Run(f.SerialArgs(), {"info", "--json"}), 0) << f.err.str();
    nlohmann::json info = nlohmann::json::parse(f.out.str());
    EXPECT_EQ(info["model"], "KORVADE V010 1.00");
    EXPECT_EQ(info["deviceId"], 1);
    // Both sides are parsed, so spacing and the order of keys do not matter, but the order of the
    // slots does.
    EXPECT_EQ(info["storedPresets"], nlohmann::json::parse(R"([{"slot":"U03","name":"Three"},
                                                                {"slot":"U17","name":"Seventeen"}])"));
    EXPECT_EQ(info["activePreset"]["slot"], "U17");  // the last store made it active

    ASSERT_EQ(f.Run(f.SerialArgs(), {"levels", "--json"}), 0) << f.err.str();
    nlohmann::json levels = nlohmann::json::parse(f.out.str());
    EXPECT_EQ(levels["inputs"].size(), 4u);
    EXPECT_EQ(levels["outputs"]["Out4"]["of"], 8);
    EXPECT_TRUE(levels["outputs"]["Out1"]["limit"].is_boolean());
}

TEST(ProceduresBackup, AUnitWithNoStoredPresetHasNothingToBackUp) {
    UnitFixture f;
    const std::string target = TempPath("empty.unt");
    // A fresh unit has no stored slot. The backup is refused instead of writing a file of thirty
    // empty blocks.
    EXPECT_EQ(f.Run(f.SerialArgs(), {"backup", target}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: No Saving Preset Exists !!\n");
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace korvade::e2e
