/*
 * Limits and defaults for a band's Q by filter type, and the packing of physical band values into
 * record codes.
 */
#include "model/BandRules.h"

#include <algorithm>

#include "model/FrequencyScales.h"

namespace korvade {

int MaxBandQ(int type) {
    return IsShelfOrPassType(type) ? ShelfPassQLimit : kMaxQIndex;
}

int BandQForType(int oldType, int newType, int q) {
    if (oldType != newType) return IsShelfOrPassType(newType) ? ShelfPassDefaultQ : kDefaultBandQ;
    return std::min(q, MaxBandQ(newType));
}

PeqBand BandCodes(double frequencyHz, double q, double gainDb, int type) {
    // Limiting comes before the narrowing casts, since a negative code would otherwise wrap to a
    // large unsigned one.
    return PeqBand{static_cast<std::uint16_t>(std::clamp(CodeFromGain(gainDb), 0, kMaxEqGainCode)),
                   static_cast<std::uint16_t>(std::clamp(IndexFromFreq(frequencyHz), 0, kMaxFreqIndex)),
                   static_cast<std::uint8_t>(IndexFromQ(q)), static_cast<std::uint8_t>(type)};
}

}  // namespace korvade
