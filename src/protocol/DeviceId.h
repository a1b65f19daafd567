#pragma once
#include <string>

namespace korvade {

// The device ids a unit can be given and answers to; the editor addresses one of them.
inline constexpr int kMinDeviceId = 1;
inline constexpr int kMaxDeviceId = 250;

constexpr bool IsValidDeviceId(int id) { return id >= kMinDeviceId && id <= kMaxDeviceId; }

// The range as the command lines' help shows it: "1..250".
inline std::string DeviceIdRangeText() { return std::to_string(kMinDeviceId) + ".." + std::to_string(kMaxDeviceId); }

}  // namespace korvade
