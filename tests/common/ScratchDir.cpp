/*
 * The constructor creates the directory and keeps its path, which writing, counting and the
 * destructor's removal all work from.
 */
#include "common/ScratchDir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace korvade::test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvade-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern names the real directory only after this
    // succeeds.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory from " + pattern);
    dir_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // With an error_code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
}

std::string ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::size_t ScratchDir::EntryCount() const {
    // Not recursive: a subdirectory counts as one entry.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
}

}  // namespace korvade::test
