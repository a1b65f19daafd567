#include "presets/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "presets/FileError.h"

namespace korvade {

namespace {
std::string SystemReason() { return std::strerror(errno); }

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
}  // namespace

void CheckWritable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileError("cannot write " + path + ": it is a folder");
    std::vector<char> name = TemporaryName(path);
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileError("cannot write " + path + ": " + SystemReason());
    ::close(fd);
    ::unlink(name.data());
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::vector<char> name = TemporaryName(path);
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileError("cannot write " + path + ": " + SystemReason());
    auto fail = [&](const std::string& what) {
        std::string reason = SystemReason();
        ::close(fd);
        ::unlink(name.data());
        throw FileError("cannot write " + path + ": " + what + reason);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, NewFileMode(path)) != 0) fail("");
    if (::fsync(fd) != 0) fail("");
    if (::close(fd) != 0) {
        std::string reason = SystemReason();
        ::unlink(name.data());
        throw FileError("cannot write " + path + ": " + reason);
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        std::string reason = SystemReason();
        ::unlink(name.data());
        throw FileError("cannot write " + path + ": " + reason);
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::is_directory(status)) throw FileError("cannot open " + path + ": it is a folder");
    // A device or a pipe never ends or blocks the reader: only regular files are read.
    if (!ec && !std::filesystem::is_regular_file(status))
        throw FileError("cannot open " + path + ": it is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path + ": " + SystemReason());
    return ReadWholeStream(in, path, limit);
}

std::vector<std::uint8_t> ReadWholeStream(std::istream& in, const std::string& name, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > limit)
            throw FileError(name + ": more than " + std::to_string(limit) + " bytes, too long for this kind of file");
    }
    if (in.bad()) throw FileError("cannot read " + name);
    return bytes;
}

}  // namespace korvade
