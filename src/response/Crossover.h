#pragma once

#include <array>

#include "response/SectionKind.h"

namespace korvade::response {

class Plot;

inline constexpr int kSlopeCodeCount = 21;  // 0 (off) .. 20
inline constexpr int kCrossoverStageCount = 5;

// One stage of a crossover cascade: its kind and prototype coefficients (q and gain are not used).
struct CrossoverStage {
    SectionKind kind = SectionKind::Flat;
    float coefA = 0.0f;
    float coefB = 0.0f;
    friend constexpr bool operator==(const CrossoverStage&, const CrossoverStage&) = default;
};

// The five stages of the cascade of a slope code (0..20), in order, Flat where the slope needs no
// more: first-order stages as kind 14 (high-pass) or 11 (low-pass), Butterworth second-order stages
// as 15 or 12 with coefA = damping, Bessel pairs as 16 or 13 with coefA = a, coefB = b. Code 0 gives
// five Flat stages and code 1 a single first-order stage. Throws std::out_of_range for other codes.
std::array<CrossoverStage, kCrossoverStageCount> CrossoverStages(bool isHighPass, int slopeCode);

// Builds the high-pass (section 10) or low-pass (section 11) filter of an output at freqHz.
// Code 0 makes the section Flat and code 1 a first-order stage, without touching the working stages;
// every other code writes all five working stages (sections 13..17) from CrossoverStages, sets the
// filter's section to the kind and coefficients of the last non-flat stage and replaces its curve by
// the plain sum of the five stage curves (dB add; phase units add without wrapping).
// Throws std::out_of_range for a slope code outside 0..20.
void DesignCrossover(Plot& plot, bool isHighPass, int slopeCode, double freqHz);

}  // namespace korvade::response
