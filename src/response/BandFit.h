#pragma once
#include <array>
#include <cstdint>

#include "model/PresetRecord.h"
#include "response/FilterMapping.h"
#include "response/FrequencyGrid.h"

namespace korvade::response {

// How far a fit may go: boosts up to maxBoostLowDb below splitHz and maxBoostHighDb above (a band
// counts by its frequency), cuts down to -maxCutDb.
struct FitLimits {
    double maxBoostLowDb = 0.0;
    double maxBoostHighDb = 6.0;
    double splitHz = 500.0;
    double maxCutDb = 12.0;
};

// What to fit: `base` is the measured response with everything the fit does not change (the
// crossovers) added, `target` the wanted response, both on the grid in dB (NaN where there is
// none). The bands start as `start`; only those whose bit is set in `movable` may change.
struct FitRequest {
    Curve base{};
    Curve target{};
    double lowHz = 20.0;
    double highHz = 20000.0;
    FitLimits limits;
    std::array<PeqBand, kBands> start{};
    std::uint8_t movable = 0x7F;
};

// The bands found, and how far base plus bands lies from the target over the range before (with the
// start bands) and after: root mean square and largest difference in dB.
struct FitResult {
    std::array<PeqBand, kBands> bands{};
    double rmsBeforeDb = 0.0;
    double worstBeforeDb = 0.0;
    double rmsAfterDb = 0.0;
    double worstAfterDb = 0.0;
    int points = 0;  // the grid points compared
};

// Finds band settings the unit can hold (on its frequency grid, Q steps and 0.1 dB gain steps, within
// the limits) that bring base plus bands close to the target in the range: the movable bands are
// placed one at a time on the largest remaining difference, then every band's codes are moved a step
// at a time while that lowers the RMS difference. A band that lowers it by less than 0.1 dB, or by
// less than 0.5 dB while another fitted band lies within a third of an octave, is then left flat (at
// its start's frequency and Q), free for the user, and the rest searched again. Bands already set are
// refined the same way, and the better of the two stands; the start stands when neither beats it. A band the fit leaves flat keeps
// its start setting when that adds at most 0.01 dB to the RMS difference. Deterministic; throws
// std::invalid_argument when the range holds fewer than two points with both base and target.
FitResult FitBands(const FitRequest& request);

// A target for `measured`: flat at its median level over the range (the level most of it has), tilted by `tiltDbPerOctave` about
// the range's geometric middle (negative: falling towards the highs); NaN where nothing is measured.
Curve TiltedTarget(const Curve& measured, double lowHz, double highHz, double tiltDbPerOctave);

// A target read from a file gives the shape: it is moved up or down so that its median level over the
// range is the measurement's (a house curve may be written around 0 dB, a measurement around 80).
Curve LevelledTarget(const Curve& target, const Curve& measured, double lowHz, double highHz);

// The median level of a curve over lowHz..highHz (points that are NaN left out); NaN when there is none.
double MedianLevel(const Curve& curve, double lowHz, double highHz);

// The magnitude response (dB) of an output (channel 4..7) of the record with every band flat: what its
// crossovers do, which a fit of the bands works on top of.
Curve CrossoverResponse(const PresetRecord& record, int channel);

// The output's magnitude response with `bands` in place of its own, none bypassed: what the output
// will do once the bands are set.
Curve ResponseWithBands(const PresetRecord& record, int channel, const std::array<PeqBand, kBands>& bands);

// The fit of an output's bands to a measurement of its loudspeaker: the base is the measurement with
// the output's crossovers, and so is the target (the crossovers are meant: the bands do not fight
// their slopes); the output's bands are the start (a bypassed one flat). Range, limits and movable bands stay to be set.
FitRequest OutputFitRequest(const Curve& measured, const Curve& target, const PresetRecord& record, int channel);

}  // namespace korvade::response
