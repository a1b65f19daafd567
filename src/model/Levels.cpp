/*
 * Turns raw level readings into meter positions, and positions into lit segments. A reading
 * becomes dB, and the thresholds below that level are counted. MeterSegments keeps a clamped
 * position and the lit count that follows from it.
 */
#include "model/Levels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvade {

namespace {
constexpr double kThresholdOffset = 38.0;
constexpr std::array<double, 9> kInputThresholds = {-25, -20, -15, -10, -5, 0, 5, 10, 20};
constexpr std::array<double, 8> kOutputThresholds = {-25, -15, -10, -5, 0, 5, 10, 26};

template <std::size_t N>
int PositionFor(std::uint32_t value, const std::array<double, N>& thresholds) {
    double level = LevelDb(value);
    return static_cast<int>(
        std::count_if(thresholds.begin(), thresholds.end(), [&](double t) { return t - kThresholdOffset < level; }));
}
}  // namespace

// The 1e-6 keeps the logarithm finite for a reading of 0: about -282.6 dB, below every threshold.
double LevelDb(std::uint32_t value) { return 20.0 * std::log10((value + 1e-6) * std::ldexp(1.0, -27)); }

int InputMeterPosition(std::uint32_t value) { return PositionFor(value, kInputThresholds); }
int OutputMeterPosition(std::uint32_t value) { return PositionFor(value, kOutputThresholds); }

bool MeterSegments::SetPosition(int value) {
    if (value == position_) return false;
    bool atMax = value >= max_;
    position_ = std::clamp(value, min_, max_);
    // The step per segment is held in single precision.
    float step = static_cast<float>(max_) / static_cast<float>(segments_);
    int lit = segments_ > 0 && step > 0 ? static_cast<int>(static_cast<float>(position_) / step) : 0;
    lit = std::min(lit, segments_);
    // Truncating the single-precision quotient can come out one short at the top; a value at or
    // above max_ gets that segment back.
    if (atMax && lit < segments_) ++lit;
    lit_ = std::max(lit, 0);
    return true;
}

}  // namespace korvade
