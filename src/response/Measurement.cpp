#include "response/Measurement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "model/NumberText.h"

namespace korvade::response {

namespace {

std::string_view Trim(std::string_view text) { return TrimBlanks(text); }

std::optional<double> Number(std::string_view text, bool decimalComma) { return ParseDecimal(text, decimalComma); }

// The fields a point is read from: frequency, level, phase. Columns after them are not looked at.
constexpr std::size_t kReadFields = 3;

// The first kReadFields fields of a line: split at semicolons or tabs when there are any, else at
// commas when there are any and either no blanks or a comma with a blank after it ("20, 85.1" — a
// decimal comma never has one), else at blanks.
std::vector<std::string_view> Fields(std::string_view line, bool& decimalComma) {
    char separator = ' ';
    if (line.find(';') != std::string_view::npos)
        separator = ';';
    else if (line.find('\t') != std::string_view::npos)
        separator = '\t';
    else if (line.find(',') != std::string_view::npos &&
             (line.find(' ') == std::string_view::npos || line.find(", ") != std::string_view::npos))
        separator = ',';
    decimalComma = separator != ',';
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size() && fields.size() < kReadFields) {
        std::size_t end = separator == ' ' ? line.find_first_of(" ", start) : line.find(separator, start);
        if (end == std::string_view::npos) end = line.size();
        std::string_view field = Trim(line.substr(start, end - start));
        if (!field.empty() || separator != ' ') fields.push_back(field);
        start = end + 1;
    }
    // A line that ends with its separator has no empty last field.
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

}  // namespace

MeasurementError::MeasurementError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + what : what), line_(line) {}

Measurement ReadMeasurement(std::string_view text) {
    Measurement m;
    ForEachLine(text, [&m](int line, std::string_view row) {
        if (row.empty() || row.starts_with('*') || row.starts_with('#') || row.starts_with(';')) return;
        if (row.size() > kMaxMeasurementLineLength)
            throw MeasurementError(line, "longer than " + std::to_string(kMaxMeasurementLineLength) +
                                             " characters, which no measurement line is");
        bool decimalComma = false;
        const std::vector<std::string_view> fields = Fields(row, decimalComma);
        std::optional<double> hz = fields.size() >= 2 ? Number(fields[0], decimalComma) : std::nullopt;
        std::optional<double> db = fields.size() >= 2 ? Number(fields[1], decimalComma) : std::nullopt;
        std::optional<double> phase = fields.size() >= 3 ? Number(fields[2], decimalComma) : std::nullopt;
        if (!hz || !db) {
            // Only a line without any number is a header ("Freq(Hz) SPL(dB)"): a first point with a
            // level that is no number ("20 nan", "20 1e400") is refused, not skipped.
            const bool anyNumber = std::any_of(fields.begin(), fields.end(), [decimalComma](std::string_view field) {
                return Number(field, decimalComma).has_value();
            });
            if (m.hz.empty() && !anyNumber) return;
            throw MeasurementError(line, "not a point (frequency and level)");
        }
        if (*hz < 1.0 || *hz > 100000.0) throw MeasurementError(line, "the frequency lies outside 1 Hz .. 100 kHz");
        if (!m.hz.empty() && *hz <= m.hz.back()) throw MeasurementError(line, "the frequencies do not rise");
        if (std::abs(*db) > 300.0) throw MeasurementError(line, "the level lies beyond ±300 dB");
        const bool phaseFirst = m.hz.empty();
        if (!phaseFirst && phase.has_value() != !m.phaseDegrees.empty())
            throw MeasurementError(line, phase ? "a phase among points without one" : "a point without a phase");
        if (m.hz.size() == kMaxMeasurementPoints) throw MeasurementError(line, "more points than a measurement has");
        m.hz.push_back(*hz);
        m.db.push_back(*db);
        if (phase) m.phaseDegrees.push_back(*phase);
    });
    if (m.hz.size() < 2) throw MeasurementError(0, "a measurement needs at least two points");
    return m;
}

namespace {

// Values given at rising frequencies (two or more), on the grid: linear in log frequency, NaN outside.
Curve OnGrid(const std::vector<double>& hzs, const std::vector<double>& values) {
    Curve curve;
    curve.fill(std::numeric_limits<double>::quiet_NaN());
    const Curve& gridHz = Grid().hz;
    std::size_t k = 0;  // the measured interval [k, k + 1] the grid point lies in
    for (int i = 0; i < kGridSize; ++i) {
        const double hz = gridHz[static_cast<std::size_t>(i)];
        if (hz < hzs.front() || hz > hzs.back()) continue;
        while (k + 2 < hzs.size() && hzs[k + 1] < hz) ++k;
        const double t = std::log(hz / hzs[k]) / std::log(hzs[k + 1] / hzs[k]);
        curve[static_cast<std::size_t>(i)] = values[k] + std::clamp(t, 0.0, 1.0) * (values[k + 1] - values[k]);
    }
    return curve;
}

}  // namespace

Curve MeasurementOnGrid(const Measurement& m) {
    return OnGrid(m.hz, m.db);
}

double WrapPhaseUnits(double value) {
    return std::remainder(value, 2.0 * kPhaseHalfTurn);
}

Curve MeasuredPhaseOnGrid(const Measurement& m) {
    if (m.phaseDegrees.size() != m.hz.size() || m.hz.size() < 2) {
        Curve none;
        none.fill(std::numeric_limits<double>::quiet_NaN());
        return none;
    }
    // Unwrapped: each step taken as the shortest turn from the point before.
    std::vector<double> unwrapped(m.phaseDegrees.size());
    unwrapped[0] = m.phaseDegrees[0];
    for (std::size_t k = 1; k < unwrapped.size(); ++k) {
        unwrapped[k] = unwrapped[k - 1] + std::remainder(m.phaseDegrees[k] - m.phaseDegrees[k - 1], 360.0);
    }
    Curve curve = OnGrid(m.hz, unwrapped);
    for (double& value : curve) value = WrapPhaseUnits(value * kPhaseUnitsPerDegree);  // NaN stays NaN
    return curve;
}

Curve SmoothCurve(const Curve& curve, int fraction) {
    if (fraction <= 0) return curve;
    // Grid points per octave: the grid spans log2(48000) octaves in kGridSize steps.
    const double pointsPerOctave = kGridSize / std::log2(kNyquistHz);
    const int half = std::max(1, static_cast<int>(std::lround(pointsPerOctave / (2.0 * fraction))));
    // Running sums over the measured points make each mean one subtraction.
    std::array<double, kGridSize + 1> sum{};
    std::array<int, kGridSize + 1> count{};
    for (int i = 0; i < kGridSize; ++i) {
        const double v = curve[static_cast<std::size_t>(i)];
        const bool measured = !std::isnan(v);
        sum[static_cast<std::size_t>(i) + 1] = sum[static_cast<std::size_t>(i)] + (measured ? v : 0.0);
        count[static_cast<std::size_t>(i) + 1] = count[static_cast<std::size_t>(i)] + (measured ? 1 : 0);
    }
    Curve smooth = curve;
    for (int i = 0; i < kGridSize; ++i) {
        if (std::isnan(curve[static_cast<std::size_t>(i)])) continue;
        const auto from = static_cast<std::size_t>(std::max(0, i - half));
        const auto to = static_cast<std::size_t>(std::min(kGridSize, i + half + 1));
        smooth[static_cast<std::size_t>(i)] = (sum[to] - sum[from]) / (count[to] - count[from]);
    }
    return smooth;
}

}  // namespace korvade::response
