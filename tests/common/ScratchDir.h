#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it when the
// object goes. Needs no Qt.
#include <filesystem>
#include <string>

#include "protocol/Message.h"

namespace korvade::test {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // The path of a file in the directory.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes a file with exactly these bytes (text or binary); returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    std::string Write(const std::string& name, const Bytes& bytes) const;
    // How many entries the directory holds.
    std::size_t EntryCount() const;

  private:
    std::filesystem::path dir_;
};

}  // namespace korvade::test
