#pragma once
#include <cstdint>
#include <span>

namespace korvade {

// Every unit's model string begins with this.
inline constexpr char kDiscoveryModelPrefix[] = "KORVADE";

// True when a datagram is an answer a unit gives to discovery:
// - to the discovery frame: a well-formed frame (see IsWellFormedFrame) of the discovery command;
// - to the discovery text: the text "<model> ID <n> IP <a.b.c.d>", the model beginning with
//   "KORVADE", n and each octet a decimal number of 0 to 255 with at most three digits, printable
//   ASCII only, optionally closed by one zero byte.
// Anything else (stray datagrams, other frames, damaged answers) is not.
bool IsDiscoveryAnswer(std::span<const std::uint8_t> datagram);

}  // namespace korvade
