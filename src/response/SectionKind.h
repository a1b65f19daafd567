#pragma once

#include <cstdint>

namespace korvade::response {

// The transfer functions the designer knows. The codes are internal: they are neither stored in the
// preset record nor sent to the unit (the plot's marker read-out maps them back to EQ types).
enum class SectionKind : std::int32_t {
    Peaking = 1,           // EQ type 0: peaking EQ with gain and Q
    LowShelf = 2,          // EQ type 1: low shelf with gain and Q
    HighShelf = 3,         // EQ type 2: high shelf with gain and Q
    HighPass2 = 4,         // EQ type 4: second-order high-pass with Q
    LowPass2 = 5,          // EQ type 3: second-order low-pass with Q
    AllPass1 = 7,          // EQ type 5: first-order all-pass at freq
    Flat = 10,             // bypassed band, crossover off, unused crossover stage: H = 1
    LowPass1Scaled = 11,   // crossover stage 1 / (coefA·s + 1)
    LowPass2Damped = 12,   // crossover stage 1 / (s² + coefA·s + 1)
    LowPass2Bessel = 13,   // crossover stage 1 / (coefB·s² + coefA·s + 1)
    HighPass1Scaled = 14,  // LowPass1Scaled with s replaced by 1/s
    HighPass2Damped = 15,  // LowPass2Damped with s replaced by 1/s
    HighPass2Bessel = 16,  // LowPass2Bessel with s replaced by 1/s
    AllPass2 = 17,         // EQ type 6: second-order all-pass with Q
};

}  // namespace korvade::response
