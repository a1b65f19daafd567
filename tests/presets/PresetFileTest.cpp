/*
 * Exercises preset files, whole-unit backups and the atomic write beneath them on real files in a
 * scratch folder. A record or unit state is turned into bytes, written, read back and compared,
 * and damaged variants of those bytes must be refused with a FileError whose text gives the
 * reason. Restoring a backup takes two steps after reading: ParseUnitFile judges size and
 * signature, then CheckUnitFileSlots judges what the slots hold.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "common/ScratchDir.h"
#include "model/UnitState.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade {
namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture object for each test, so every test gets its own scratch
// member and entry counts do not carry over.
class TempDir : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch.Path(name); }
    void WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) const { scratch.Write(name, bytes); }
    // Folders count as entries too, but what lies inside them does not.
    std::size_t FilesInDir() const { return scratch.EntryCount(); }
    test::ScratchDir scratch;
};

using PresetFileTest = TempDir;

// Fills the record with a pattern in which neighbours differ and no value repeats within 256
// bytes, since 31 is odd; bytes 0, 1 and 2 are 7, 38 and 69. A shifted or swapped copy therefore
// shows. The values ignore field ranges, which neither writing nor reading a preset file checks.
PresetRecord Edited() {
    PresetRecord r = DefaultRecord();
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return r;
}

TEST_F(PresetFileTest, SaveThenLoadKeepsTheImageAndLeavesTheUnitWideWordsAlone) {
    PresetRecord saved = Edited();
    WritePresetFile(Path("show.prs"), saved);
    // 16 bytes of signature, 418 of image and the closing CR LF make 436.
    EXPECT_EQ(fs::file_size(Path("show.prs")), 436u);

    auto bytes = ReadWholeFile(Path("show.prs"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "***KORVADEV010**");
    EXPECT_EQ(bytes[434], 0x0D);
    EXPECT_EQ(bytes[435], 0x0A);

    PresetRecord loaded = DefaultRecord();
    // These two values mark places outside the image, so that loading a preset over them would be
    // noticed. The copy for comparison is taken after both are set.
    loaded.bytes[0] = 0x55;
    loaded.SetWord(rec::MemoryMode, 2);
    const PresetRecord before = loaded;
    loaded.SetImage(ReadPresetFile(Path("show.prs")));
    for (std::size_t i = 0; i < 430; ++i) {
        bool inImage = i >= 2 && i < 420;
        ASSERT_EQ(loaded.bytes[i], inImage ? saved.bytes[i] : before.bytes[i]) << "byte " << i;
    }
}

TEST_F(PresetFileTest, RefusedFilesSayWhy) {
    // Each bad file differs from a good one in a single respect, so the expected reason is the
    // only one that can apply.
    auto good = PresetFileBytes(DefaultRecord());
    std::vector<std::uint8_t> wrongSignature(good.begin(), good.end());
    wrongSignature[5] = 'k';
    std::vector<std::uint8_t> tooLong(good.begin(), good.end());
    tooLong.push_back(0);
    std::vector<std::uint8_t> tooShort(good.begin(), good.end() - 1);
    WriteRaw("sig.prs", wrongSignature);
    WriteRaw("long.prs", tooLong);
    WriteRaw("short.prs", tooShort);
    WriteRaw("empty.prs", {});
    fs::create_directory(Path("folder.prs"));
    struct Case {
        const char* name;
        const char* reason;
    };
    // A file that is too long is reported only as more than 436 bytes, while a short one is
    // reported with its exact size.
    const Case cases[] = {
        {"sig.prs", "signature"},  {"long.prs", "more than 436 bytes"},  {"short.prs", "435 bytes"},
        {"empty.prs", "0 bytes"}, {"missing.prs", "cannot open"}, {"folder.prs", "folder"},
    };
    for (const Case& c : cases) {
        try {
            ReadPresetFile(Path(c.name));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(PresetFileName, ExtensionRules) {
    struct Case {
        const char* chosen;
        const char* saved;
    };
    // The name is cut where .prs or .PRS occurs and .prs is put there, which is why a.prs.old
    // loses its tail. Mixed case such as .Prs is not recognised and stays part of the name, like
    // any foreign extension.
    const Case cases[] = {
        {"live.prs", "live.prs"},         {"live", "live.prs"},           {"live.PRS", "live.prs"},
        {"live.Prs", "live.Prs.prs"},     {"live.txt", "live.txt.prs"},   {"a.prs.old", "a.prs"},
        {"dir.x/live.prsx", "dir.x/live.prs"},
        {"shows.prs.d/live", "shows.prs.d/live.prs"},  // a folder's name is not cut
    };
    for (const Case& c : cases) EXPECT_EQ(PresetFileName(c.chosen), c.saved) << c.chosen;
    EXPECT_EQ(UnitFileName("rack.UNT"), "rack.unt");
    EXPECT_EQ(UnitFileName("rack.prs"), "rack.prs.unt");
}

TEST_F(PresetFileTest, AtomicWriteReplacesWholeOrLeavesNoTrace) {
    // The second content is shorter, so bytes of the first would remain visible if the old file
    // were overwritten without being cut.
    const std::vector<std::uint8_t> first(100, 1), second(50, 2);
    WriteFileAtomically(Path("f.bin"), first);
    WriteFileAtomically(Path("f.bin"), second);
    EXPECT_EQ(ReadWholeFile(Path("f.bin")), second);
    EXPECT_EQ(FilesInDir(), 1u);

    fs::create_directory(Path("taken"));  // renaming a file over a folder fails
    EXPECT_THROW(WriteFileAtomically(Path("taken"), first), FileError);
    EXPECT_THROW(WriteFileAtomically(Path("no/such/folder/f.bin"), first), FileError);
    // The two entries are f.bin and the folder named taken.
    EXPECT_EQ(FilesInDir(), 2u);  // no temporary file left behind
    EXPECT_EQ(ReadWholeFile(Path("f.bin")), second);
}

// A write that runs out of room half-way (here: a file-size limit of 1000 bytes in a child
// process, which, like the programs, lets the write fail rather than be killed): the existing file
// keeps its bytes and its mode, and no temporary file is left.
TEST_F(PresetFileTest, WriteFailingHalfWayLeavesTheOldFileAndNoTrace) {
    // The old content fits under the 1000-byte limit and the new one, as long as a full backup,
    // does not.
    const std::vector<std::uint8_t> old(300, 7), big(13010, 9);
    WriteFileAtomically(Path("show.unt"), old);
    ASSERT_EQ(::chmod(Path("show.unt").c_str(), 0640), 0);

    // The limit is lowered in a child because it applies to the whole process, and an unprivileged
    // process cannot raise a hard limit again. The child leaves through _exit, which skips the
    // destructors and the test runner's shutdown that belong to the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write return EFBIG, whose
        // text is the one looked for below.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int status = 2;
        try {
            WriteFileAtomically(Path("show.unt"), big);
        } catch (const FileError& e) {
            status = std::string(e.what()).find("File too large") != std::string::npos ? 0 : 3;
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 2: the write was taken as done; 3: another error

    EXPECT_EQ(ReadWholeFile(Path("show.unt")), old);
    struct stat st{};
    ASSERT_EQ(::stat(Path("show.unt").c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(PresetFileTest, WritabilityIsCheckedWithoutATrace) {
    EXPECT_NO_THROW(CheckWritable(Path("new.unt")));
    EXPECT_FALSE(fs::exists(Path("new.unt")));
    fs::create_directory(Path("folder"));
    EXPECT_THROW(CheckWritable(Path("folder")), FileError);
    EXPECT_THROW(CheckWritable(Path("no/such/folder/x.unt")), FileError);
    fs::permissions(Path("folder"), fs::perms::owner_read | fs::perms::owner_exec);
    // Root writes anywhere: the read-only folder refuses only other users.
    if (::geteuid() != 0) {
        EXPECT_THROW(CheckWritable(Path("folder/x.unt")), FileError);
    }
    fs::permissions(Path("folder"), fs::perms::owner_all);
    // The one entry is the folder made above; a probe file left beside it would raise the count.
    EXPECT_EQ(FilesInDir(), 1u);
}

using UnitFileTest = TempDir;

TEST_F(UnitFileTest, BackupHoldsHeaderStoredSlotsAndEmptyBlocks) {
    UnitState unit;
    for (std::size_t i = 0; i < 34; ++i) unit.uploadHeader[i] = static_cast<std::uint8_t>(i + 1);
    // Slot numbers start at 1 and the arrays at 0, so slot 3 lives at index 2. Filling each image
    // with its own slot number exposes blocks written in the wrong place, and the differing first
    // byte shows where the image begins.
    for (int slot : {3, 17}) {
        unit.slotFlags[static_cast<std::size_t>(slot - 1)] = 1;
        auto& image = unit.slotImages[static_cast<std::size_t>(slot - 1)];
        image.slot = static_cast<std::uint8_t>(slot);
        image.image.fill(static_cast<std::uint8_t>(slot));
        image.image[0] = 255;
    }
    WriteUnitFile(Path("rack.unt"), unit);
    auto bytes = ReadWholeFile(Path("rack.unt"));
    // 16 bytes of signature, 34 of header and 30 blocks of 432 bytes: 50 + 12960 = 13010.
    ASSERT_EQ(bytes.size(), 13010u);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[49], 34);
    for (std::size_t k = 1; k <= 30; ++k) {
        // A block holds the slot number, the image from b + 1 to b + 429, then CR LF. Slot 3
        // starts at 50 + 432 x 2 = 914, so its image ends at 1343. Empty slots keep their block,
        // with 100 in place of number and image, so block positions never depend on which slots
        // are stored.
        std::size_t b = 50 + 432 * (k - 1);
        bool stored = k == 3 || k == 17;
        EXPECT_EQ(bytes[b], stored ? k : 100) << "slot " << k;
        EXPECT_EQ(bytes[b + 1], stored ? 255 : 100) << "slot " << k;
        EXPECT_EQ(bytes[b + 429], stored ? k : 100) << "slot " << k;
        EXPECT_EQ(bytes[b + 430], 0x0D);
        EXPECT_EQ(bytes[b + 431], 0x0A);
    }

    UnitFileContent content = ReadUnitFile(Path("rack.unt"));
    EXPECT_EQ(content.header[33], 34);
    // SlotStored takes the index from 0: 2 and 16 stand for slots 3 and 17.
    EXPECT_TRUE(content.SlotStored(2));
    EXPECT_TRUE(content.SlotStored(16));
    EXPECT_FALSE(content.SlotStored(0));
    EXPECT_EQ(UnitFileBytes(unit), bytes);
}

// A backup's size is fixed by its format: a cut or padded file would restore damaged presets.
TEST_F(UnitFileTest, OnlyWholeBackupsAreTaken) {
    auto full = UnitFileBytes(UnitState());
    ASSERT_EQ(full.size(), 13010u);
    EXPECT_NO_THROW(ParseUnitFile(full));
    // Each copy starts from a valid backup and is cut or padded with 0xEE, so the signature stays
    // intact and the size alone must cause the refusal, even when one byte is off.
    for (std::size_t size : {12949u, 12950u, 13009u, 13011u, 20000u}) {
        auto cut = full;
        cut.resize(size, 0xEE);
        EXPECT_THROW(ParseUnitFile(cut), FileError) << size;
    }
    auto foreign = full;
    foreign[0] = 'x';
    EXPECT_THROW(ParseUnitFile(foreign), FileError);
}

// Readers take regular files of the size their kind can hold, no more: a device, a pipe or a huge
// file is refused at once instead of being read without end.
TEST_F(UnitFileTest, ReadersRefuseWhatIsNoFileOfTheirKind) {
    // resize_file needs an existing file, hence the single byte written first.
    WriteFileAtomically(Path("huge.unt"), std::vector<std::uint8_t>(1, 0));
    std::filesystem::resize_file(Path("huge.unt"), std::uintmax_t{1} << 30);  // 1 GiB, sparse
    EXPECT_THROW(ReadUnitFile(Path("huge.unt")), FileError);
    EXPECT_THROW(ReadPresetFile(Path("huge.unt")), FileError);
    EXPECT_THROW(ReadPresetFile("/dev/zero"), FileError);
    ASSERT_EQ(::mkfifo(Path("pipe.prs").c_str(), 0600), 0);
    EXPECT_THROW(ReadPresetFile(Path("pipe.prs")), FileError);  // would block forever if opened
    try {
        ReadUnitFile("/dev/zero");
        ADD_FAILURE() << "/dev/zero was read";
    } catch (const FileError& e) {
        // The text is checked to show that the kind of file caused the refusal, not its size or
        // content.
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
}

// The slot checks of a restore: a block marked for another slot, and a preset out of range.
TEST_F(UnitFileTest, SlotChecksNameTheSlotAndWhy) {
    // A backup with one valid preset in slot 5, index 4. It has to pass first, so that each
    // altered copy below carries a single error and the message can be tied to it.
    UnitState unit;
    unit.slotFlags[4] = 1;
    unit.slotImages[4].slot = 5;
    PresetRecord record = DefaultRecord();
    record.bytes[rec::SlotMark] = 255;
    std::copy(record.bytes.begin(), record.bytes.end(), unit.slotImages[4].image.begin());
    EXPECT_NO_THROW(CheckUnitFileSlots(ParseUnitFile(UnitFileBytes(unit))));
    // Sends the state through the file format and back, then returns the error text, or "taken" if
    // nothing was thrown, so that a missing refusal shows up as a plain text mismatch.
    auto told = [](const UnitState& u) {
        try {
            CheckUnitFileSlots(ParseUnitFile(UnitFileBytes(u)));
        } catch (const FileError& e) {
            return std::string(e.what());
        }
        return std::string("taken");
    };
    UnitState misplaced = unit;
    misplaced.slotImages[4].slot = 9;
    EXPECT_EQ(told(misplaced), "U05: its block is marked for slot 9");
    UnitState spoiled = unit;
    // Words are stored low byte first: 0xFF and 0x01 make 0x01FF = 511, above the gain limit of
    // 400. The low byte alone would be 255 and still in range, so both are set.
    spoiled.slotImages[4].image[PresetRecord::ChannelBase(0) + rec::in::Gain] = 0xFF;
    spoiled.slotImages[4].image[PresetRecord::ChannelBase(0) + rec::in::Gain + 1] = 0x01;
    EXPECT_EQ(told(spoiled), "U05: InA.gain: code 511, valid 0–400");
}

}  // namespace
}  // namespace korvade
