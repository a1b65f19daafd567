#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "response/FrequencyGrid.h"

namespace korvade {

class ResponseGraph;

// The target a measured output is compared with and fitted to: flat at the measurement's median
// level over the range, tilted by a number of dB per octave about the range's middle, or a curve read
// from a file (in dB, like the measurement).
struct TargetSpec {
    double lowHz = 20.0;
    double highHz = 20000.0;
    double tiltDbPerOctave = 0.0;
    std::optional<response::Curve> file;  // on the grid; NaN where the file says nothing
};

// A measurement of each output's loudspeaker, drawn on the output's graph beside the output's total:
// the measured curve (smoothed as the user chose), the predicted curve (measured plus the output's
// total: what the loudspeaker will do with this output's filters) and the target. Measurements lie
// around 80 dB SPL, the graph around 0 dB: every curve is drawn less the measurement's median level,
// so a flat target lies on the 0 dB line. While a fit is shown, the predicted curve uses the fitted
// bands' total instead of the output's own, until it is applied or dropped. In phase mode a
// measurement with a phase shows it, and the predicted phase (measured plus the output's); the target
// has no phase.
class MeasuredCurves : public QObject {
    Q_OBJECT

  public:
    enum class Kind { Measured, Predicted, Target };
    // Curve ids on the graph, beyond the sections'.
    static constexpr int kMeasuredCurve = 40;
    static constexpr int kPredictedCurve = 41;
    static constexpr int kTargetCurve = 42;
    static QColor ColourOf(Kind kind);

    // Output channels are 4..7. A measurement loaded in place of another keeps its display options
    // and target. `phase` in the graph's phase units, when the file has one.
    void Set(int channel, const response::Curve& measured, const QString& name,
             std::optional<response::Curve> phase = std::nullopt);
    bool HasPhase(int channel) const { return Has(channel) && At(channel)->phase.has_value(); }
    void Remove(int channel);
    bool Has(int channel) const { return At(channel).has_value(); }
    QString Name(int channel) const;
    // The level drawn as 0 dB (the measurement's median over the measured range).
    double ReferenceDb(int channel) const;

    // 0 (none), 3, 6 or 12: 1/N-octave smoothing of the measured curve, which the fit works on too.
    void SetSmoothing(int channel, int fraction);
    int Smoothing(int channel) const;
    void SetShown(int channel, Kind kind, bool on);
    bool Shown(int channel, Kind kind) const;
    void SetTarget(int channel, const TargetSpec& target);
    // The predicted curve with this total of the output instead of its own; nullopt ends it.
    void SetPreview(int channel, std::optional<response::Curve> total);
    bool Previewing(int channel) const;

    // In dB as measured (not less the reference): the smoothed measurement and the target (without the
    // crossovers).
    response::Curve Measured(int channel) const;
    response::Curve TargetCurve(int channel) const;

    // Draws (or removes) the three curves on the graph of the output's page: the predicted one with
    // the output's `total` (ignored while a fit is previewed), the target with the output's
    // `crossovers` (their slopes are meant, and a fit keeps them). In phase mode `total` is the
    // output's phase: the measured and predicted phases are drawn (a fit's preview has no phase), or
    // nothing when the measurement has no phase.
    void Draw(int channel, ResponseGraph* graph, const response::Curve& total, const response::Curve& crossovers,
              bool phaseMode) const;

  signals:
    // The measurement, its display options, its target or the preview of an output changed.
    void Changed(int channel);

  private:
    struct Entry {
        QString name;
        response::Curve raw{};
        response::Curve smoothed{};
        std::optional<response::Curve> phase;
        double referenceDb = 0.0;
        int smoothing = 0;
        std::array<bool, 3> shown{true, true, false};
        TargetSpec target;
        std::optional<response::Curve> preview;
    };
    static std::size_t Index(int channel) { return static_cast<std::size_t>(channel - 4); }
    const std::optional<Entry>& At(int channel) const { return entries_.at(Index(channel)); }
    std::optional<Entry>& At(int channel) { return entries_.at(Index(channel)); }

    std::array<std::optional<Entry>, 4> entries_;
};

}  // namespace korvade
