#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "response/FrequencyGrid.h"

namespace korvade::response {

// A measured frequency response: the frequencies in rising order, the level in dB at each and,
// when the file gives it, the phase in degrees.
struct Measurement {
    std::vector<double> hz;
    std::vector<double> db;
    std::vector<double> phaseDegrees;  // empty, or one per frequency
};

// A line of a measurement file that cannot be read, with its number (from 1); line 0 for a fault
// of the whole file (too few points).
class MeasurementError : public std::runtime_error {
  public:
    MeasurementError(int line, const std::string& what);
    int Line() const { return line_; }

  private:
    int line_;
};

// Reads a measurement as REW's "export measurement as text", an .frd file or a plain CSV writes it:
// one point a line, frequency and level (and phase), separated by blanks, tabs, commas or
// semicolons (with semicolons or blanks a decimal comma is read too); comment lines begin with *,
// # or ;, and text lines before the first point are headers; columns after the phase are not read.
// Throws MeasurementError for a later line that is not a point, frequencies that do not rise or lie
// outside 1 Hz .. 100 kHz, a level beyond ±300 dB, a line with a phase among lines without, a line
// (other than a comment) longer than kMaxMeasurementLineLength, fewer than two points or more than
// kMaxMeasurementPoints.
Measurement ReadMeasurement(std::string_view text);
inline constexpr std::size_t kMaxMeasurementPoints = 1'000'000;
// Far beyond a point's line ("20.0000, 85.1234, -123.4567"), room for a header of many columns.
inline constexpr std::size_t kMaxMeasurementLineLength = 1000;
// A measurement file is read whole; a larger file is refused before reading (a million points of
// frequency, level and phase fit easily).
inline constexpr std::size_t kMeasurementFileLimit = 64u << 20;

// The measurement on the graph's grid: interpolated linearly in log frequency, NaN at grid points
// outside the measured range (nothing is drawn there).
Curve MeasurementOnGrid(const Measurement& measurement);

// The measured phase on the graph's grid in the graph's phase units (18 a half turn), wrapped to
// −18..+18: interpolated like the level, on the phase unwrapped along the file (a step of more than
// half a turn between two measured points is a wrap); NaN outside the measured range, and everywhere
// when the measurement has no phase.
Curve MeasuredPhaseOnGrid(const Measurement& measurement);

// A phase in the graph's units wrapped to −18..+18 (NaN stays NaN).
double WrapPhaseUnits(double value);

// Fractional-octave smoothing of a curve on the grid: each point becomes the mean of the points
// within 1/(2·fraction) octave either side that are measured (not NaN); fraction 3, 6, 12 ... ;
// 0 leaves the curve as it is.
Curve SmoothCurve(const Curve& curve, int fraction);

}  // namespace korvade::response
