#pragma once

// The output the response benchmarks and the SciPy comparison compute: seven EQ bands with typical
// settings, a Butterworth 48 dB high-pass at 60 Hz and a Linkwitz-Riley 24 dB low-pass at 2.5 kHz.

#include "response/OutputFilters.h"

namespace korvade::bench {

inline constexpr response::OutputFilters kTypicalOutput{
    {{
        {1, 3.0, 80.0, 0.71, false},     // low shelf
        {0, -4.0, 250.0, 2.0, false},    // peak
        {0, 1.5, 500.0, 1.0, false},     // peak
        {0, 2.5, 1200.0, 1.4, false},    // peak
        {0, -3.0, 3000.0, 4.0, false},   // peak
        {0, -6.0, 6300.0, 8.0, false},   // peak
        {2, -2.0, 8000.0, 0.71, false},  // high shelf
    }},
    {18, 60.0},    // high-pass: Butterworth 48 dB
    {10, 2500.0},  // low-pass: Linkwitz-Riley 24 dB
};

}  // namespace korvade::bench
