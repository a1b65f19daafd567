#pragma once

#include <array>
#include <numbers>

namespace korvade::response {

// The fixed logarithmic grid every curve is evaluated on: point i stands for f(i) = 48000^(i/4096) Hz,
// from 1 Hz (i = 0) to 47874 Hz (i = 4095), at a sampling rate of 96 kHz.
inline constexpr int kGridSize = 4096;
inline constexpr double kNyquistHz = 48000.0;
inline constexpr double kSampleRateHz = 96000.0;

// Phase values are radians times g, so that 18 units are half a turn and the graph's -18..+18 range
// serves magnitude (dB) and phase alike. g = 18.0 / 180.0 × 180 / π, from the constants 18 and 180.
inline constexpr double kPhaseHalfTurn = 18.0;
inline constexpr double kPhaseUnitsPerRadian = 18.0 / 180.0 * 180.0 / std::numbers::pi;
// A phase unit in degrees (10: the graph's -18..+18 units label -180..+180 degrees), and back.
inline constexpr double kDegreesPerPhaseUnit = 180.0 / kPhaseHalfTurn;
inline constexpr double kPhaseUnitsPerDegree = kPhaseHalfTurn / 180.0;

using Curve = std::array<double, kGridSize>;

// The sine and cosine of −ω and −2ω at one grid point, side by side (one stream for the evaluation
// loops, whose speed then does not depend on where the curve being written lies in memory).
struct UnitCirclePoint {
    double cosOmega;   // cos(−ω)
    double sinOmega;   // sin(−ω)
    double cos2Omega;  // cos(−2ω)
    double sin2Omega;  // sin(−2ω)
};

// The squared sines the magnitude of a second-order section is evaluated from, side by side. With
// s = sin²(ω/2) (so cos ω = 1 − 2s), a section's numerator b0 + b1·z⁻¹ + b2·z⁻² has
// |N|² = ((b0 + b1 + b2) − 2(b0 + b2)·s)² + (b0 − b2)²·sin²ω, a sum of two squares; likewise |Dn|².
struct HalfAnglePoint {
    double halfSinSquared;  // sin²(ω/2)
    double sinSquared;      // sin²ω
};

// The squared sines of one angular frequency, as the grid holds them.
HalfAnglePoint HalfAngleAt(double omega);

// Per-point constants of the evaluation, computed once for the whole run. For every point:
// hz = f(i), omega = π·f(i)/48000, the sines and cosines, and hzFromOmega = ω/π × 48000 (the frequency
// computed back from ω, which the second-order all-pass phase rule compares).
struct FrequencyGrid {
    Curve hz;
    Curve omega;
    std::array<UnitCirclePoint, kGridSize> unitCircle;
    std::array<HalfAnglePoint, kGridSize> halfAngle;
    Curve hzFromOmega;
};

// The grid, built on first use and shared by every evaluation.
const FrequencyGrid& Grid();

// f(i) = 10^(log10(48000) × i / 4096) Hz, for any i (not only 0..4095).
double GridFrequency(int index);

// ω for a frequency in Hz: π × hz / 48000.
double AngularFrequency(double hz);

// The horizontal graph position of a frequency: x(f) = 4096 × log10(f) / log10(48000); point i is at x = i.
double GridPosition(double hz);

}  // namespace korvade::response
