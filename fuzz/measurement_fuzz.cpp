// Reads arbitrary bytes as a measurement file (REW's text export, .frd, CSV).
// Properties: the reader either refuses with an error that names a line of the file (or line 0 for
// the whole file) or takes two or more points with rising frequencies within 1 Hz .. 100 kHz, levels
// within ±300 dB and a phase for every point or none; on the graph's grid such a measurement is a
// number or NaN (outside its range) at every point, and its phase lies within a turn.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "response/Measurement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korvade::response::Measurement m;
    try {
        m = korvade::response::ReadMeasurement(text);
    } catch (const korvade::response::MeasurementError& e) {
        const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(e.Line() >= 0 && e.Line() <= lines);
        return 0;
    }
    FUZZ_CHECK(m.hz.size() >= 2 && m.hz.size() <= korvade::response::kMaxMeasurementPoints);
    FUZZ_CHECK(m.db.size() == m.hz.size());
    FUZZ_CHECK(m.phaseDegrees.empty() || m.phaseDegrees.size() == m.hz.size());
    for (std::size_t i = 0; i < m.hz.size(); ++i) {
        FUZZ_CHECK(m.hz[i] >= 1.0 && m.hz[i] <= 100000.0);
        FUZZ_CHECK(i == 0 || m.hz[i] > m.hz[i - 1]);
        FUZZ_CHECK(std::abs(m.db[i]) <= 300.0);
    }
    const korvade::response::Curve level = korvade::response::MeasurementOnGrid(m);
    const korvade::response::Curve smooth = korvade::response::SmoothCurve(level, 6);
    const korvade::response::Curve phase = korvade::response::MeasuredPhaseOnGrid(m);
    for (std::size_t i = 0; i < level.size(); ++i) {
        FUZZ_CHECK(std::isnan(level[i]) || std::abs(level[i]) <= 300.0 + 1e-9);
        FUZZ_CHECK(std::isnan(level[i]) == std::isnan(smooth[i]));
        FUZZ_CHECK(std::isnan(phase[i]) || std::abs(phase[i]) <= korvade::response::kPhaseHalfTurn + 1e-9);
        FUZZ_CHECK(m.phaseDegrees.empty() ? std::isnan(phase[i]) : std::isnan(phase[i]) == std::isnan(level[i]));
    }
    return 0;
}
