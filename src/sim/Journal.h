#pragma once
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace korvade {

// What the unit received: one line per frame, its bytes in upper-case hex separated by spaces.
// Kept in memory and, when a file is attached, appended to it (flushed line by line, so another
// process can follow it while the unit runs).
class Journal {
  public:
    // Appends every further line to `path`. Throws std::runtime_error when it cannot be opened.
    void AttachFile(const std::string& path);

    void Record(std::span<const std::uint8_t> frame);

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    std::ofstream file_;
};

}  // namespace korvade
