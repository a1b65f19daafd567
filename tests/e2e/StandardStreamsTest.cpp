// "-" in place of a file: every command that reads a file takes the same bytes from standard
// input, and every command that writes one gives the same bytes on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "E2eSupport.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade::e2e {
namespace {

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A preset unlike the default, as a file and as JSON.
struct Files {
    ScratchDir dir;
    std::string prs = dir.Path("tuned.prs");
    std::string other = dir.Path("other.prs");
    std::string json = dir.Path("tuned.json");
    std::string unt = dir.Path("two.unt");

    Files() {
        PresetRecord tuned = DefaultRecord();
        tuned.SetGain(5, 150);
        tuned.SetBand(6, 3, PeqBand{90, 60, 20, 2});
        tuned.SetDelay(7, 441);
        WritePresetFile(prs, tuned);
        WritePresetFile(other, DefaultRecord());
        std::ofstream(json) << R"({"presetName": "Tuned", "outputs": [{"gain": 150, "delay": 441}]})";
        UnitState unit;
        for (std::size_t k : {2u, 16u}) {
            PresetRecord stored = tuned;
            stored.bytes[rec::SlotMark] = 255;
            unit.slotFlags[k] = 1;
            unit.slotImages[k].slot = static_cast<std::uint8_t>(k + 1);
            std::copy(stored.bytes.begin(), stored.bytes.end(), unit.slotImages[k].image.begin());
        }
        WriteFileAtomically(unt, UnitFileBytes(unit));
    }
    std::string Bytes(const std::string& path) const { return Text(ReadWholeFile(path)); }
};

// The commands without a unit: the file form and the "-" form give the same output and status.
TEST(StandardStreams, FileCommandsReadAndWriteTheSameBytes) {
    Files files;
    const std::string written = files.dir.Path("written.prs");
    struct Case {
        const char* name;
        std::vector<std::string> withFiles;
        std::vector<std::string> withStreams;
        std::string input;        // what standard input holds
        std::string fileWritten;  // the file the file form writes, compared with standard output
    };
    const Case cases[] = {
        {"show", {"preset", "show", files.prs}, {"preset", "show", "-"}, files.Bytes(files.prs), ""},
        {"show --json", {"preset", "show", "--json", files.prs}, {"preset", "show", "--json", "-"},
         files.Bytes(files.prs), ""},
        {"diff, A from input", {"preset", "diff", files.prs, files.other}, {"preset", "diff", "-", files.other},
         files.Bytes(files.prs), ""},
        {"diff, B from input", {"preset", "diff", files.other, files.prs}, {"preset", "diff", files.other, "-"},
         files.Bytes(files.prs), ""},
        {"from-json", {"preset", "from-json", files.json, "-o", written}, {"preset", "from-json", "-", "-o", "-"},
         files.Bytes(files.json), written},
        {"response", {"response", files.prs, "Out2"}, {"response", "-", "Out2"}, files.Bytes(files.prs), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream fileOut, fileErr, streamOut, streamErr;
        std::istringstream none, input(c.input);
        const int fileStatus = RunCli(c.withFiles, fileOut, fileErr, none);
        const int streamStatus = RunCli(c.withStreams, streamOut, streamErr, input);
        EXPECT_EQ(streamStatus, fileStatus) << streamErr.str();
        EXPECT_EQ(streamErr.str(), fileErr.str());
        if (c.fileWritten.empty()) {
            EXPECT_EQ(streamOut.str(), fileOut.str());
        } else {
            EXPECT_EQ(fileOut.str(), "");
            EXPECT_EQ(streamOut.str(), files.Bytes(c.fileWritten));
        }
        EXPECT_FALSE(streamOut.str().empty());
    }
}

// Standard input gets the checks a file gets, and the same status; where "-" cannot serve, the
// refusal says why.
TEST(StandardStreams, RefusedInputIsToldAsForAFile) {
    Files files;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        const char* err;
    };
    const std::string preset = files.Bytes(files.prs);
    const Case cases[] = {
        {"a short preset", {"preset", "show", "-"}, preset.substr(0, 400), kExitRefused,
         "korvade: standard input: not a preset file: it has 400 bytes, a preset file has 436\n"},
        {"a long preset", {"preset", "show", "-"}, preset + "x", kExitRefused,
         "korvade: standard input: more than 436 bytes, too long for this kind of file\n"},
        {"no signature", {"response", "-", "1"}, std::string(436, 'x'), kExitRefused,
         "korvade: standard input: not a preset file: it does not begin with the signature ***KORVADEV010**\n"},
        {"broken JSON", {"preset", "from-json", "-", "-o", files.dir.Path("x.prs")}, "{\"gain\": ", kExitRefused,
         "korvade: standard input: not valid JSON"},
        {"oversized JSON", {"preset", "from-json", "-", "-o", files.dir.Path("x.prs")},
         "{\"presetName\": \"" + std::string(1 << 20, 'a') + "\"}", kExitRefused,
         "korvade: standard input: more than 1048576 bytes, too long for this kind of file\n"},
        {"diff of input with itself", {"preset", "diff", "-", "-"}, preset, kExitUsage,
         "korvade: preset diff: only one of A and B can be - (standard input)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        std::istringstream in(c.input);
        EXPECT_EQ(RunCli(c.args, out, err, in), c.status);
        const std::string said = err.str();
        EXPECT_EQ(said.rfind(c.err, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(files.dir.Path("x.prs")));
}

// The commands with a unit: what `read -o` and `backup` write to a file comes on standard output
// byte for byte, and what `load` and `restore` take from a file they take from standard input.
TEST(StandardStreams, UnitCommandsReadAndWriteTheSameBytes) {
    Files files;
    UnitFixture f;
    f.unit.Record().SetGain(2, 222);

    const std::string readFile = files.dir.Path("read.prs");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"read", "-o", readFile}), 0) << f.err.str();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"read", "-o", "-"}), 0) << f.err.str();
    EXPECT_TRUE(f.out.str() == files.Bytes(readFile)) << "read -o - differs from read -o FILE";
    EXPECT_EQ(f.Run(f.SerialArgs(), {"read", "--json", "-o", "-"}), kExitUsage);
    EXPECT_EQ(f.err.str(), "korvade: read: -o - and --json would both write standard output; name a file for -o\n");

    f.in.str(files.Bytes(files.prs));
    f.in.clear();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"load", "-"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "loaded standard input\n");
    EXPECT_EQ(Text(Bytes(f.unit.Record().Image().begin(), f.unit.Record().Image().end())),
              files.Bytes(files.prs).substr(kSignatureSize, rec::kImageSize));

    // Without --yes the question cannot be asked on the input that holds the backup.
    f.in.str(files.Bytes(files.unt));
    f.in.clear();
    EXPECT_EQ(f.Run(f.SerialArgs(), {"restore", "-"}), kExitRefused);
    EXPECT_EQ(f.err.str(),
              "korvade: restore: with the backup on standard input no question can be asked; add --yes to go ahead\n");
    f.in.str(files.Bytes(files.unt));
    f.in.clear();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"restore", "-", "--yes"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "restored standard input; the unit restarts\n");

    // The unit now holds the two presets of the backup, and gives them back the same either way.
    EXPECT_TRUE(f.unit.Memory().Used(2));
    EXPECT_TRUE(f.unit.Memory().Used(16));
    const std::string backupFile = files.dir.Path("again.unt");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"backup", backupFile}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "backed up to " + backupFile + "\n");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"backup", "-"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str().size(), kUnitFileSize);
    EXPECT_TRUE(f.out.str() == files.Bytes(backupFile)) << "backup - differs from backup FILE";
}

}  // namespace
}  // namespace korvade::e2e
