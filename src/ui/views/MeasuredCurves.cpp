/*
 * Keeps a measured response per channel with its smoothing, target and preview, and draws the
 * measured, predicted and target curves into a graph. Set creates the entry, and the setters for
 * smoothing, visibility, target and preview do nothing for a channel without one. A change that is
 * taken over ends in the signal Changed with the channel; drawing is a separate step, as Draw only
 * reads the entry and gets the graph and the calculated curves from its caller.
 */
#include "ui/views/MeasuredCurves.h"

#include <cmath>
#include <limits>

#include "response/BandFit.h"
#include "response/Measurement.h"
#include "ui/widgets/ResponseGraph.h"

namespace korvade {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The range over which the median level of a measurement is taken as its reference.
constexpr double kAudioLowHz = 20.0;
constexpr double kAudioHighHz = 20000.0;
}  // namespace

QColor MeasuredCurves::ColourOf(Kind kind) {
    switch (kind) {
        case Kind::Measured: return {160, 160, 160};
        case Kind::Predicted: return {255, 140, 0};
        case Kind::Target: return {190, 140, 255};
    }
    return {};
}

void MeasuredCurves::Set(int channel, const response::Curve& measured, const QString& name,
                         std::optional<response::Curve> phase) {
    std::optional<Entry>& entry = At(channel);
    // An existing entry is kept, so smoothing, visibility and target outlast a new measurement.
    // The preview is dropped below, and the phase is replaced even when none is given.
    if (!entry) entry.emplace();
    entry->name = name;
    entry->raw = measured;
    entry->phase = std::move(phase);
    entry->smoothed = response::SmoothCurve(measured, entry->smoothing);
    // Taken from the raw curve, so another smoothing does not shift the drawn level.
    entry->referenceDb = response::MedianLevel(measured, kAudioLowHz, kAudioHighHz);
    // Draw subtracts the reference from each point, so a NaN here would make all the curves NaN.
    if (std::isnan(entry->referenceDb)) entry->referenceDb = 0.0;
    entry->preview.reset();
    emit Changed(channel);
}

void MeasuredCurves::Remove(int channel) {
    if (!At(channel)) return;
    At(channel).reset();
    emit Changed(channel);
}

QString MeasuredCurves::Name(int channel) const { return Has(channel) ? At(channel)->name : QString(); }

double MeasuredCurves::ReferenceDb(int channel) const { return Has(channel) ? At(channel)->referenceDb : 0.0; }

void MeasuredCurves::SetSmoothing(int channel, int fraction) {
    std::optional<Entry>& entry = At(channel);
    if (!entry || entry->smoothing == fraction) return;
    entry->smoothing = fraction;
    // Starts from the raw curve again, since smoothing the smoothed one would add up with each
    // change.
    entry->smoothed = response::SmoothCurve(entry->raw, fraction);
    emit Changed(channel);
}

int MeasuredCurves::Smoothing(int channel) const { return Has(channel) ? At(channel)->smoothing : 0; }

void MeasuredCurves::SetShown(int channel, Kind kind, bool on) {
    std::optional<Entry>& entry = At(channel);
    if (!entry) return;
    entry->shown.at(static_cast<std::size_t>(kind)) = on;
    emit Changed(channel);
}

bool MeasuredCurves::Shown(int channel, Kind kind) const {
    return Has(channel) && At(channel)->shown.at(static_cast<std::size_t>(kind));
}

void MeasuredCurves::SetTarget(int channel, const TargetSpec& target) {
    std::optional<Entry>& entry = At(channel);
    if (!entry) return;
    entry->target = target;
    emit Changed(channel);
}

void MeasuredCurves::SetPreview(int channel, std::optional<response::Curve> total) {
    std::optional<Entry>& entry = At(channel);
    // Clearing a preview that is not there is no change and sends no signal.
    if (!entry || (!entry->preview && !total)) return;
    entry->preview = std::move(total);
    emit Changed(channel);
}

bool MeasuredCurves::Previewing(int channel) const { return Has(channel) && At(channel)->preview.has_value(); }

response::Curve MeasuredCurves::Measured(int channel) const {
    // A channel without a measurement yields a curve of NaN instead of an error.
    if (Has(channel)) return At(channel)->smoothed;
    response::Curve none;
    none.fill(kNaN);
    return none;
}

// The target is fitted to the smoothed measurement, so it moves with the smoothing. A target from
// a file takes precedence over the tilt.
response::Curve MeasuredCurves::TargetCurve(int channel) const {
    const response::Curve measured = Measured(channel);
    if (!Has(channel)) return measured;
    const TargetSpec& target = At(channel)->target;
    if (target.file) return response::LevelledTarget(*target.file, measured, target.lowHz, target.highHz);
    return response::TiltedTarget(measured, target.lowHz, target.highHz, target.tiltDbPerOctave);
}

void MeasuredCurves::Draw(int channel, ResponseGraph* graph, const response::Curve& total,
                          const response::Curve& crossovers, bool phaseMode) const {
    if (!graph) return;
    const std::optional<Entry>& entry = At(channel);
    // Draws one curve or takes it off the graph. The value function is called only once the entry,
    // and in phase mode its phase, is known to exist, so the lambdas below can dereference them
    // without checks.
    auto draw = [&](Kind kind, int id, auto value) {
        const bool drawn = entry && entry->shown.at(static_cast<std::size_t>(kind)) &&
                           (!phaseMode || (entry->phase && kind != Kind::Target));
        if (!drawn) {
            graph->RemoveCurve(id);
            return;
        }
        std::vector<double> y(response::kGridSize);
        for (std::size_t i = 0; i < y.size(); ++i) y[i] = value(i);
        graph->SetCurve(y.data(), static_cast<int>(y.size()), id, ColourOf(kind));
    };
    if (phaseMode) {
        const response::Curve* phase = entry && entry->phase ? &*entry->phase : nullptr;
        // The sum of measured and calculated phase can leave the range of one turn and is wrapped
        // back into it.
        draw(Kind::Predicted, kPredictedCurve,
             [&](std::size_t i) { return response::WrapPhaseUnits((*phase)[i] + total[i]); });
        draw(Kind::Measured, kMeasuredCurve, [&](std::size_t i) { return (*phase)[i]; });
        draw(Kind::Target, kTargetCurve, [](std::size_t) { return 0.0; });  // removed: the target has no phase
        return;
    }
    // A preview stands in for the calculated total in the level display only; the phase display
    // above keeps using total.
    const response::Curve& shownTotal = entry && entry->preview ? *entry->preview : total;
    const bool targetDrawn = entry && entry->shown.at(static_cast<std::size_t>(Kind::Target));
    const response::Curve target = targetDrawn ? TargetCurve(channel) : response::Curve{};
    // The graph draws its oldest curve on top: the predicted one is added first.
    const double reference = entry ? entry->referenceDb : 0.0;
    // Levels are shown relative to the reference: 82 measured, 3 from the total and a reference of
    // 80 give 5.
    draw(Kind::Predicted, kPredictedCurve,
         [&](std::size_t i) { return entry->smoothed[i] + shownTotal[i] - reference; });
    draw(Kind::Measured, kMeasuredCurve, [&](std::size_t i) { return entry->smoothed[i] - reference; });
    // The target includes the crossovers: a target of 80 with -6 from the crossover and a
    // reference of 80 is drawn at -6.
    draw(Kind::Target, kTargetCurve, [&](std::size_t i) { return target[i] + crossovers[i] - reference; });
}

}  // namespace korvade
