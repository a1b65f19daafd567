/*
 * Keeps the curves on the output graphs in step with the response sections and lets a graph show
 * copies of other outputs' totals. A changed total sets its bit in every graph's mask;
 * RefreshComparisons later copies just the totals whose bits are set, from the page that edits
 * them, and clears those bits. An output's total is drawn together with its measurement curves,
 * which a signal from the measurements also redraws. Sections and masks work without a graph: a
 * null graph pointer only skips the drawing.
 */
#include "ui/views/OutputResponses.h"

#include <algorithm>

#include "response/OutputColour.h"
#include "response/OutputFilters.h"
#include "ui/widgets/ResponseGraph.h"

namespace korvade {

namespace {
// Bits 0 to 3 stand for outputs 4 to 7.
constexpr std::uint8_t kAllOutputs = 0x0F;

void DrawSection(ResponseGraph* graph, const response::Plot& plot, int section, int curve, const QColor& colour) {
    const response::Curve& values = plot.section(section).response();
    graph->SetCurve(values.data(), static_cast<int>(values.size()), curve, colour);
}
}  // namespace

OutputResponses::OutputResponses() {
    MarkAllCurvesChanged();
    // This class is no QObject, so the measurements serve as the connection's context; as a member
    // they end it when this object goes.
    QObject::connect(&measured_, &MeasuredCurves::Changed, &measured_, [this](int channel) { DrawMeasurement(channel); });
}

QColor OutputResponses::ColourOf(int channel) {
    response::Rgb rgb = response::OutputColour(channel - 4);
    return {rgb.red, rgb.green, rgb.blue};
}

void OutputResponses::RecomputeFromRecord(int channel, const PresetRecord& record) {
    response::RecomputeOutput(PlotOf(channel), response::OutputFiltersOf(record, channel));
}

// Channel 6 has index 2 and sets bit 0x04 in all four masks. A graph's own bit is set too, but
// RefreshComparisons passes over it.
void OutputResponses::MarkCurvesChanged(int channel) {
    auto bit = static_cast<std::uint8_t>(1u << Index(channel));
    for (std::uint8_t& mask : masks_) mask |= bit;
    overviewMask_ |= bit;
}

void OutputResponses::MarkAllCurvesChanged() {
    masks_.fill(kAllOutputs);
    overviewMask_ = kAllOutputs;
}

bool OutputResponses::Changed(int graphChannel, int channel) const {
    return (masks_.at(Index(graphChannel)) >> Index(channel)) & 1;
}

void OutputResponses::DrawTotal(int pageChannel, int shownChannel) {
    ResponseGraph* graph = Graph(pageChannel);
    if (!graph) return;
    // Removed first, so the curve takes the colour of the output it now shows.
    graph->RemoveCurve(kTotalCurve);
    DrawSection(graph, PlotOf(pageChannel), response::Plot::kTotalSection, kTotalCurve, ColourOf(shownChannel));
    DrawMeasurementCurves(pageChannel, graph);
    graph->RepaintCurves();
}

// Leaves the curve in place and does not repaint, so a caller can make several changes and then
// call RepaintCurves once.
void OutputResponses::UpdateTotal(int channel) {
    if (ResponseGraph* graph = Graph(channel)) {
        DrawSection(graph, PlotOf(channel), response::Plot::kTotalSection, kTotalCurve, ColourOf(channel));
        DrawMeasurementCurves(channel, graph);
    }
}

void OutputResponses::DrawMeasurement(int channel) {
    if (ResponseGraph* graph = Graph(channel)) {
        DrawMeasurementCurves(channel, graph);
        graph->RepaintCurves();
    }
}

void OutputResponses::DrawMeasurementCurves(int channel, ResponseGraph* graph) {
    const response::Plot& plot = PlotOf(channel);
    const response::Curve& total = plot.section(response::Plot::kTotalSection).response();
    // A measurement without a phase has no curve in phase mode. The total merely fills the
    // crossovers argument here, since no target is drawn.
    if (!measured_.Has(channel) || (plot.phaseMode() && !measured_.HasPhase(channel))) {
        // Nothing to draw: the measurement's curves go, if there are any.
        measured_.Draw(channel, graph, total, total, plot.phaseMode());
        return;
    }
    response::Curve crossovers{};  // for the target, which is drawn in magnitude mode alone
    if (!plot.phaseMode()) {
        const response::Curve& highPass = plot.section(response::Plot::kHighPassSection).response();
        const response::Curve& lowPass = plot.section(response::Plot::kLowPassSection).response();
        // In dB, filters in series add: -3 and -1 at a grid point give -4.
        for (std::size_t i = 0; i < crossovers.size(); ++i) crossovers[i] = highPass[i] + lowPass[i];
    }
    measured_.Draw(channel, graph, total, crossovers, plot.phaseMode());
    // The measurement's curves lie over the output's total (the predicted curve is the one that
    // counts now): the total is drawn first. The graph draws its newest curve first, so a total
    // older than a measurement curve is added again.
    const std::vector<int> order = graph->CurveIds();
    const auto totalAt = std::find(order.begin(), order.end(), kTotalCurve);
    // The ids are read in drawing order: with 40 before the total, the measured curve would end up
    // under it, so the total must move; with the total before 40 to 42 nothing changes.
    const bool measurementFirst = std::any_of(order.begin(), totalAt, [](int id) {
        return id == MeasuredCurves::kMeasuredCurve || id == MeasuredCurves::kPredictedCurve ||
               id == MeasuredCurves::kTargetCurve;
    });
    // Without a total on the graph the scan above covers the whole list, so its result counts only
    // when the total was found.
    if (totalAt != order.end() && measurementFirst) {
        // Copied before the removal takes them away. The colour is read from the graph because
        // DrawTotal may have used a follower's.
        const std::vector<double> values = graph->CurveValues(kTotalCurve);
        const QColor colour = graph->CurveColour(kTotalCurve);
        graph->RemoveCurve(kTotalCurve);
        graph->SetCurve(values.data(), static_cast<int>(values.size()), kTotalCurve, colour);
    }
}

void OutputResponses::RefreshComparisons(int channel) {
    std::size_t graphIndex = Index(channel);
    ResponseGraph* graph = graphs_[graphIndex];
    for (int other = 4; other < 8; ++other) {
        if (other == channel || !Changed(channel, other)) continue;
        // Cleared for a hidden comparison too, because the copy below is made either way. On graph
        // 4 a mask of 0x0F goes to 0x0D, 0x09 and 0x01; its own bit stays.
        masks_[graphIndex] = static_cast<std::uint8_t>(masks_[graphIndex] & ~(1u << Index(other)));
        // For a linked output the values come from its leader's page, while section, bit and
        // colour stay those of the output.
        response::CopyTotal(SourcePlot(other), PlotOf(channel), ComparisonCurve(other));
        if (graph && comparisons_[graphIndex][Index(other)])
            DrawSection(graph, PlotOf(channel), ComparisonCurve(other), ComparisonCurve(other), ColourOf(other));
    }
    if (graph) graph->RepaintCurves();
}

void OutputResponses::SetComparison(int channel, int otherChannel, bool on) {
    std::size_t graphIndex = Index(channel);
    comparisons_[graphIndex][Index(otherChannel)] = on;
    masks_[graphIndex] = static_cast<std::uint8_t>(masks_[graphIndex] & ~(1u << Index(otherChannel)));
    ResponseGraph* graph = graphs_[graphIndex];
    if (!graph) return;
    if (on) {
        DrawSection(graph, PlotOf(channel), ComparisonCurve(otherChannel), ComparisonCurve(otherChannel),
                    ColourOf(otherChannel));
    } else {
        graph->RemoveCurve(ComparisonCurve(otherChannel));
    }
    graph->RepaintCurves();
}

bool OutputResponses::ComparisonShown(int channel, int otherChannel) const {
    return comparisons_.at(Index(channel)).at(Index(otherChannel));
}

void OutputResponses::RefreshOverview() {
    for (int channel = 4; channel < 8; ++channel) {
        // Hidden outputs are copied as well, so SetOverviewShown can draw one straight from its
        // section.
        response::CopyTotal(SourcePlot(channel), overview_, OverviewCurve(channel));
        if (!overviewShown_[Index(channel)]) continue;
        overviewMask_ = static_cast<std::uint8_t>(overviewMask_ & ~(1u << Index(channel)));
        if (overviewGraph_) DrawSection(overviewGraph_, overview_, OverviewCurve(channel), OverviewCurve(channel),
                                        ColourOf(channel));
    }
    if (overviewGraph_) overviewGraph_->RepaintCurves();
}

void OutputResponses::SetOverviewShown(int channel, bool on) {
    overviewShown_.at(Index(channel)) = on;
    overviewMask_ = static_cast<std::uint8_t>(overviewMask_ & ~(1u << Index(channel)));
    if (!overviewGraph_) return;
    if (on) {
        DrawSection(overviewGraph_, overview_, OverviewCurve(channel), OverviewCurve(channel), ColourOf(channel));
    } else {
        overviewGraph_->RemoveCurve(OverviewCurve(channel));
    }
    overviewGraph_->RepaintCurves();
}

}  // namespace korvade
