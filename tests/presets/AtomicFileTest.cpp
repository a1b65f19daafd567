#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/ScratchDir.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"

namespace korvade {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld(300, 7);
const std::vector<std::uint8_t> kNew{'*', '*', '*', 'K', 'O', 'R', 'V', 'A', 'D', 'E', '\r', '\n'};

// What a name in the scratch folder is: "file", "link -> x", "fifo", "char 1:3", "folder" ...
std::string KindOf(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return std::string(S_ISCHR(st.st_mode) ? "char " : "block ") + std::to_string(major(st.st_rdev)) + ":" +
               std::to_string(minor(st.st_rdev));
    if (S_ISDIR(st.st_mode)) return "folder";
    return "other";
}

std::vector<std::uint8_t> Content(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const FileError&) {
        return {};
    }
}

// Every kind of thing a name given to a writer can stand for. Each row prepares the scratch folder
// and names the path written to; then says what the write must do and what must be there after.
struct Row {
    const char* name;
    // Prepares the folder and returns the name to write to; false in `possible` when this machine
    // cannot make the row (a device node where mknod is not allowed or the folder takes no devices).
    std::function<std::string(const test::ScratchDir&, bool& possible)> prepare;
    bool written;                     // the write succeeds (else FileError)
    const char* kindAfter;            // KindOf the named path afterwards
    const char* bytesAt;              // the name that holds the new bytes afterwards, or "" for none
    std::size_t entriesAfter;         // entries in the folder afterwards: no temporary file is left
};

bool MakeNode(const std::string& path, mode_t kind, dev_t device) {
    if (::mknod(path.c_str(), kind | 0666, device) != 0) return false;
    // A folder on a file system mounted nodev holds the node but opens no device through it.
    if (S_ISCHR(kind)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
    }
    return true;
}

class AtomicFileKinds : public ::testing::Test {
  protected:
    test::ScratchDir scratch;
};

TEST_F(AtomicFileKinds, EveryKindOfNameIsWrittenThroughOrLeftAlone) {
    const Row rows[] = {
        {"regular file",
         [](const test::ScratchDir& d, bool&) {
             d.Write("show.prs", kOld);
             return d.Path("show.prs");
         },
         true, "file", "show.prs", 1},
        {"new file", [](const test::ScratchDir& d, bool&) { return d.Path("show.prs"); }, true, "file", "show.prs", 1},
        {"symlink to a file",
         [](const test::ScratchDir& d, bool&) {
             d.Write("real.prs", kOld);
             fs::create_symlink("real.prs", d.Path("show.prs"));
             return d.Path("show.prs");
         },
         true, "link -> real.prs", "real.prs", 2},
        {"symlink to a symlink in another folder",
         [](const test::ScratchDir& d, bool&) {
             fs::create_directory(d.Path("shows"));
             d.Write("shows/real.prs", kOld);
             fs::create_symlink("real.prs", d.Path("shows/middle.prs"));
             fs::create_symlink("shows/middle.prs", d.Path("show.prs"));
             return d.Path("show.prs");
         },
         true, "link -> shows/middle.prs", "shows/real.prs", 2},
        {"dangling symlink",
         [](const test::ScratchDir& d, bool&) {
             fs::create_symlink("later.prs", d.Path("show.prs"));
             return d.Path("show.prs");
         },
         true, "link -> later.prs", "later.prs", 2},
        {"dangling symlink to a symlink in another folder",
         [](const test::ScratchDir& d, bool&) {
             fs::create_directory(d.Path("shows"));
             fs::create_symlink("later.prs", d.Path("shows/middle.prs"));
             fs::create_symlink("shows/middle.prs", d.Path("show.prs"));
             return d.Path("show.prs");
         },
         true, "link -> shows/middle.prs", "shows/later.prs", 2},
        {"symlink loop",
         [](const test::ScratchDir& d, bool&) {
             fs::create_symlink("b.prs", d.Path("a.prs"));
             fs::create_symlink("a.prs", d.Path("b.prs"));
             return d.Path("a.prs");
         },
         false, "link -> b.prs", "", 2},
        {"fifo",
         [](const test::ScratchDir& d, bool&) {
             ::mkfifo(d.Path("pipe").c_str(), 0600);
             return d.Path("pipe");
         },
         true, "fifo", "pipe", 1},
        {"character device node (null)",
         [](const test::ScratchDir& d, bool& possible) {
             possible = MakeNode(d.Path("null"), S_IFCHR, ::makedev(1, 3));
             return d.Path("null");
         },
         true, "char 1:3", "", 1},
        {"block device node",
         [](const test::ScratchDir& d, bool& possible) {
             possible = MakeNode(d.Path("disk"), S_IFBLK, ::makedev(7, 0));
             return d.Path("disk");
         },
         false, "block 7:0", "", 1},
        {"folder",
         [](const test::ScratchDir& d, bool&) {
             fs::create_directory(d.Path("show.prs"));
             return d.Path("show.prs");
         },
         false, "folder", "", 1},
        {"missing folder", [](const test::ScratchDir& d, bool&) { return d.Path("no/such/show.prs"); }, false, "missing",
         "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScratchDir dir;
        bool possible = true;
        const std::string path = row.prepare(dir, possible);
        if (!possible) {
            std::printf("(row \"%s\" left out: no device nodes here)\n", row.name);
            continue;
        }
        // A pipe's reader, opened first so that the writer does not wait for one.
        const bool fifo = KindOf(path) == "fifo";
        const int reader = fifo ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (fifo) {
            ASSERT_GE(reader, 0);
        }

        bool wrote = true;
        try {
            WriteFileAtomically(path, kNew);
        } catch (const FileError& e) {
            wrote = false;
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(wrote, row.written);
        EXPECT_EQ(KindOf(path), row.kindAfter);
        if (fifo) {
            std::vector<std::uint8_t> got(100);
            const ssize_t n = ::read(reader, got.data(), got.size());
            got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            EXPECT_EQ(got, kNew);
            ::close(reader);
        } else if (*row.bytesAt) {
            EXPECT_EQ(Content(dir.Path(row.bytesAt)), kNew);
            EXPECT_EQ(KindOf(dir.Path(row.bytesAt)), "file");
        }
        EXPECT_EQ(dir.EntryCount(), row.entriesAfter);
        if (fs::is_directory(dir.Path("shows"))) {
            std::size_t inShows = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path("shows"))) ++inShows;
            EXPECT_EQ(inShows, 2u);  // the link and the file it names, no temporary file
        }
    }
}

// A folder the writer may not write to: refused, and nothing is made there. Root writes anywhere, so
// as root the write runs in a child that has given up root.
TEST_F(AtomicFileKinds, AnUnwritableFolderIsRefusedAndKeepsNothing) {
    fs::create_directory(scratch.Path("shows"));
    fs::permissions(scratch.Dir(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(scratch.Path("shows"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string path = scratch.Path("shows/show.prs");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
        int status = 2;  // 2: written
        try {
            WriteFileAtomically(path, kNew);
        } catch (const FileError& e) {
            status = std::string(e.what()).find("Permission denied") != std::string::npos ? 0 : 3;
        }
        try {
            CheckWritable(path);
            status = status == 0 ? 5 : status;  // 5: taken as writable
        } catch (const FileError&) {
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(KindOf(path), "missing");
    EXPECT_TRUE(fs::is_empty(scratch.Path("shows")));
    fs::permissions(scratch.Path("shows"), fs::perms::owner_all);
}

// Checking before a long transfer judges a name as the write will.
TEST_F(AtomicFileKinds, CheckingAgreesWithWriting) {
    fs::create_symlink("later.prs", scratch.Path("dangling"));
    ::mkfifo(scratch.Path("pipe").c_str(), 0600);
    fs::create_directory(scratch.Path("folder"));
    fs::create_symlink("folder", scratch.Path("to-folder"));
    EXPECT_NO_THROW(CheckWritable(scratch.Path("dangling")));
    EXPECT_NO_THROW(CheckWritable(scratch.Path("pipe")));
    EXPECT_THROW(CheckWritable(scratch.Path("folder")), FileError);
    EXPECT_THROW(CheckWritable(scratch.Path("to-folder")), FileError);
    EXPECT_EQ(KindOf(scratch.Path("dangling")), "link -> later.prs");
    EXPECT_EQ(KindOf(scratch.Path("later.prs")), "missing");
    EXPECT_EQ(scratch.EntryCount(), 4u);
}

// A pipe nobody reads is refused at once: the write would wait for a reader for ever.
TEST_F(AtomicFileKinds, APipeNobodyReadsIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(scratch.Path("pipe").c_str(), 0600), 0);
    const std::vector<std::uint8_t> bytes{'o', 'k'};
    try {
        WriteFileAtomically(scratch.Path("pipe"), bytes);
        ADD_FAILURE() << "written";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("nothing reads the pipe"), std::string::npos) << e.what();
    }
    EXPECT_EQ(KindOf(scratch.Path("pipe")), "fifo");
}

}  // namespace
}  // namespace korvade
