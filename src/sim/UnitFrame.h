#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/Message.h"

namespace korvade {

// A frame received from the editor: the unit reads the destination id from byte 3.
struct EditorFrame {
    std::uint8_t destination = 0;
    std::uint8_t command = 0;
    Bytes payload;
};

// Checks a received frame whole (markers, length byte, trailer and checksum) and takes it apart;
// nullopt for anything that is not such a frame.
std::optional<EditorFrame> ParseEditorFrame(std::span<const std::uint8_t> bytes);

// Bytes as upper-case hex pairs separated by single spaces ("10 02 00 01").
std::string HexLine(std::span<const std::uint8_t> bytes);

}  // namespace korvade
