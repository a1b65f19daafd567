/*
 * Turns each received frame into a hex line, stores it and mirrors it to the attached file.
 */
#include "sim/Journal.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "sim/UnitFrame.h"

namespace korvade {

void Journal::AttachFile(const std::string& path) {
    // Opened as a local first, so a failed open leaves an earlier file attached.
    std::ofstream file(path, std::ios::out | std::ios::app);
    if (!file) throw std::runtime_error("cannot open journal " + path + ": " + std::strerror(errno));
    file_ = std::move(file);
}

void Journal::Record(std::span<const std::uint8_t> frame) {
    lines_.push_back(HexLine(frame));
    if (file_.is_open()) file_ << lines_.back() << '\n' << std::flush;
}

}  // namespace korvade
