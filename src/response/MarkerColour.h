#pragma once

#include <array>
#include <cstddef>

#include "response/OutputColour.h"

namespace korvade::response {

// The colour of a marker slot on an output's graph, which is also the colour of the band table's
// row number: slots 0..6 are the EQ bands (red, yellow, magenta, cyan, lime, blue, light blue),
// 10 the high-pass (cream) and 11 the low-pass (olive). The 14 colours repeat from slot 14 on.
constexpr Rgb MarkerColour(int slot) {
    constexpr std::array<Rgb, 14> kColours{{
        {255, 0, 0},     {255, 255, 0},   {255, 0, 255},   {0, 255, 255}, {0, 255, 0},
        {0, 0, 255},     {166, 202, 240}, {128, 0, 128},   {0, 128, 128}, {128, 0, 0},
        {255, 251, 240}, {128, 128, 0},   {128, 128, 128}, {0, 0, 128},
    }};
    const int index = slot % static_cast<int>(kColours.size());
    return kColours[static_cast<std::size_t>(index < 0 ? index + static_cast<int>(kColours.size()) : index)];
}

}  // namespace korvade::response
