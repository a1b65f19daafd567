/*
 * Computes the logarithmic frequency points and the per-point sines and cosines that curve
 * evaluation reads. The table is filled through the same public functions that serve single
 * frequencies, so a lone evaluation at a grid frequency starts from the same ω and squared sines
 * as the table.
 */
#include "response/FrequencyGrid.h"

#include <cmath>
#include <memory>

namespace korvade::response {

namespace {

std::unique_ptr<const FrequencyGrid> BuildGrid() {
    auto grid = std::make_unique<FrequencyGrid>();
    for (int i = 0; i < kGridSize; ++i) {
        const double hz = GridFrequency(i);
        const double omega = AngularFrequency(hz);
        grid->hz[i] = hz;
        grid->omega[i] = omega;
        grid->unitCircle[i] = {std::cos(-omega), std::sin(-omega), std::cos(-(2.0 * omega)), std::sin(-(2.0 * omega))};
        grid->halfAngle[i] = HalfAngleAt(omega);
        // Kept apart from hz because the round trip through ω can differ from it in the last bits.
        grid->hzFromOmega[i] = omega / std::numbers::pi * kNyquistHz;
    }
    return grid;
}

}  // namespace

const FrequencyGrid& Grid() {
    // Built once, even if several threads make the first call; on the heap because the tables take
    // 4096 × 72 bytes, about 295 kB.
    static const std::unique_ptr<const FrequencyGrid> grid = BuildGrid();
    return *grid;
}

HalfAnglePoint HalfAngleAt(double omega) {
    const double half = std::sin(0.5 * omega);
    const double full = std::sin(omega);
    return {half * half, full * full};
}

double GridFrequency(int index) {
    // Halfway, index 2048 gives √48000, about 219 Hz.
    return std::pow(10.0, std::log10(kNyquistHz) * index / kGridSize);
}

double AngularFrequency(double hz) {
    return std::numbers::pi * hz / kNyquistHz;
}

double GridPosition(double hz) {
    // Needs hz > 0: zero gives minus infinity and a negative value NaN. Below 1 Hz the position is
    // negative.
    return kGridSize * std::log10(hz) / std::log10(kNyquistHz);
}

}  // namespace korvade::response
