#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace korvade {

// Failure knobs of the virtual unit. All can be changed while it runs.
struct UnitFaults {
    // Every Nth answer is lost (the command itself is carried out); 0 = none.
    int dropEvery = 0;
    // Answers leave this many milliseconds after the command arrived (applied by the transports).
    int delayMs = 0;
    // A burst of bytes that are no frame goes out before every answer.
    bool garbage = false;
    // Answers carry this source id instead of the unit's own.
    std::optional<std::uint8_t> answerId;
    // The unit neither answers nor acts on anything it receives.
    bool vanished = false;
    // Answers to slot-block reads (0x28) and download blocks (0x25) name the block this many
    // after the one asked for: a unit that lost count in the middle of a transfer.
    int blockSkew = 0;
    // The unit vanishes when it receives this command (it does not answer it): a unit unplugged in
    // the middle of a procedure.
    std::optional<std::uint8_t> vanishOn;
};

// The bytes sent before an answer when UnitFaults::garbage is on. They hold no 10 02 pair, so a
// receiver that looks for the start of a frame skips them.
inline constexpr std::array<std::uint8_t, 5> kGarbageBytes = {0xA5, 0x5A, 0x00, 0xFF, 0x33};

}  // namespace korvade
