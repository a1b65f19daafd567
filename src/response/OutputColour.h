#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace korvade::response {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kOutputCount = 4;

// The colour an output's total curve is drawn in; outputIndex 0..3 is Out1..Out4:
// red, lime, yellow, blue. Throws std::out_of_range otherwise.
constexpr Rgb OutputColour(int outputIndex) {
    constexpr std::array<Rgb, kOutputCount> kColours{{
        {255, 0, 0},    // Out1: red
        {0, 255, 0},    // Out2: lime
        {255, 255, 0},  // Out3: yellow
        {0, 0, 255},    // Out4: blue
    }};
    if (outputIndex < 0 || outputIndex >= kOutputCount) throw std::out_of_range("output index is outside 0..3");
    return kColours[static_cast<std::size_t>(outputIndex)];
}

}  // namespace korvade::response
