#include "presets/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "presets/FileError.h"

namespace korvade {

namespace {
std::string SystemReason() { return std::strerror(errno); }

// Symbolic links followed before a name is given up as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

mode_t NewFileMode(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The name pattern of the temporary file beside `path`, for mkstemp.
std::vector<char> TemporaryName(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return name;
}

// What a name stands for when a file is written to it.
enum class Destination {
    NewOrRegular,  // replaced whole, by a temporary file beside it renamed over it
    InPlace,       // a pipe or a character device (/dev/null, a terminal): written as it is
};

// Where the bytes for `path` go. A symbolic link is followed to the file it names, existing or not
// (a dangling link gets its target created), so that the link stays and its target takes the bytes;
// `resolved` is that name. A folder, a block device, a socket or anything else that is no regular
// file is never replaced: FileError.
Destination DestinationOf(const std::string& path, std::string& resolved) {
    namespace fs = std::filesystem;
    resolved = path;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            struct stat own{};
            if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
                char* real = ::realpath(path.c_str(), nullptr);
                if (!real) throw FileError("cannot write " + path + ": " + SystemReason());
                resolved = real;
                std::free(real);
            }
            return Destination::NewOrRegular;
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return Destination::InPlace;
        if (S_ISDIR(st.st_mode)) throw FileError("cannot write " + path + ": it is a folder");
        throw FileError("cannot write " + path + ": it is not a regular file (a device or a socket is left alone)");
    }
    if (errno != ENOENT) throw FileError("cannot write " + path + ": " + SystemReason());
    // Nothing is there, or a link names what is not there yet: follow the links to that name.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat own{};
        if (::lstat(resolved.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return Destination::NewOrRegular;
        std::error_code ec;
        const fs::path link(resolved);
        const fs::path target = fs::read_symlink(link, ec);
        if (ec) throw FileError("cannot write " + path + ": " + ec.message());
        resolved = (target.is_absolute() ? target : link.parent_path() / target).string();
    }
    throw FileError("cannot write " + path + ": too many levels of symbolic links");
}

// Writes all of `bytes` to `fd`; false (errno set) when the system refuses.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A pipe or a device takes the bytes as they come: there is no file to replace. A pipe nobody
// reads is refused at once (the open would wait for a reader for ever, the editor's window with it).
void WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const bool noReader = errno == ENXIO;
        throw FileError("cannot write " + path + ": " + (noReader ? std::string("nothing reads the pipe") : SystemReason()));
    }
    // Once open, the writes may wait for the reader as writes to a pipe do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        std::string reason = SystemReason();
        ::close(fd);
        throw FileError("cannot write " + path + ": " + reason);
    }
    if (!WriteAll(fd, bytes)) {
        std::string reason = SystemReason();
        ::close(fd);
        throw FileError("cannot write " + path + ": " + reason);
    }
    if (::close(fd) != 0) throw FileError("cannot write " + path + ": " + SystemReason());
}

void ReplaceWhole(const std::string& shown, const std::string& path, std::span<const std::uint8_t> bytes) {
    std::vector<char> name = TemporaryName(path);
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileError("cannot write " + shown + ": " + SystemReason());
    auto fail = [&]() {
        std::string reason = SystemReason();
        ::close(fd);
        ::unlink(name.data());
        throw FileError("cannot write " + shown + ": " + reason);
    };
    if (!WriteAll(fd, bytes)) fail();
    if (::fchmod(fd, NewFileMode(path)) != 0) fail();
    if (::fsync(fd) != 0) fail();
    if (::close(fd) != 0) {
        std::string reason = SystemReason();
        ::unlink(name.data());
        throw FileError("cannot write " + shown + ": " + reason);
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        std::string reason = SystemReason();
        ::unlink(name.data());
        throw FileError("cannot write " + shown + ": " + reason);
    }
}
}  // namespace

void CheckWritable(const std::string& path) {
    std::string resolved;
    if (DestinationOf(path, resolved) == Destination::InPlace) {
        if (::access(path.c_str(), W_OK) != 0) throw FileError("cannot write " + path + ": " + SystemReason());
        return;
    }
    std::vector<char> name = TemporaryName(resolved);
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileError("cannot write " + path + ": " + SystemReason());
    ::close(fd);
    ::unlink(name.data());
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string resolved;
    if (DestinationOf(path, resolved) == Destination::InPlace) return WriteInPlace(path, bytes);
    ReplaceWhole(path, resolved, bytes);
}

namespace {
// Appends the rest of `in` to `bytes`, refusing more than `limit` bytes in all.
void ReadRest(std::istream& in, const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    char buffer[4096];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > limit)
            throw FileError(name + ": more than " + std::to_string(limit) + " bytes, too long for this kind of file");
    }
    if (in.bad()) throw FileError("cannot read " + name);
}
}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::is_directory(status)) throw FileError("cannot open " + path + ": it is a folder");
    // A device or a pipe never ends or blocks the reader: only regular files are read.
    if (!ec && !std::filesystem::is_regular_file(status))
        throw FileError("cannot open " + path + ": it is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path + ": " + SystemReason());
    // Room for the whole file at once (one byte more shows a file that grew past the limit): the
    // bytes are held once, not again in a vector's doubling.
    std::vector<std::uint8_t> bytes;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)) + 1);
    ReadRest(in, path, limit, bytes);
    return bytes;
}

std::vector<std::uint8_t> ReadWholeStream(std::istream& in, const std::string& name, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    ReadRest(in, name, limit, bytes);
    return bytes;
}

}  // namespace korvade
