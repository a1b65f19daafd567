#pragma once
#include <QColor>
#include <array>
#include <functional>
#include <cstdint>

#include "model/PresetRecord.h"
#include "response/Plot.h"
#include "ui/views/MeasuredCurves.h"

namespace korvade {

class ResponseGraph;

// The response sections of the four output graphs and of the Gain view's overview, and which of the
// other outputs' totals each graph shows for comparison. A change of an output marks its total as
// changed for every graph; a graph copies the totals it shows when it is brought to the front.
class OutputResponses {
  public:
    static constexpr int kTotalCurve = response::Plot::kTotalSection;

    OutputResponses();

    // Output channels are 4..7.
    response::Plot& PlotOf(int channel) { return plots_.at(Index(channel)); }
    response::Plot& OverviewPlot() { return overview_; }
    void SetGraph(int channel, ResponseGraph* graph) { graphs_.at(Index(channel)) = graph; }
    ResponseGraph* Graph(int channel) const { return graphs_.at(Index(channel)); }
    void SetOverviewGraph(ResponseGraph* graph) { overviewGraph_ = graph; }
    ResponseGraph* OverviewGraph() const { return overviewGraph_; }

    static QColor ColourOf(int channel);

    // The output channel whose page edits `channel` (itself, or its link-group leader). The copies
    // for comparisons and the overview come from that page's sections.
    std::function<int(int channel)> pageOf;

    // The output's sections (bands, crossovers, total) from the record, in its plot's mode: for an
    // output whose page is not built, which would otherwise compute them from its controls.
    void RecomputeFromRecord(int channel, const PresetRecord& record);

    // The output's total has changed: every graph copies it again before showing it.
    void MarkCurvesChanged(int channel);
    void MarkAllCurvesChanged();
    bool Changed(int graphChannel, int channel) const;

    // Draws the output's total on the graph of `pageChannel` (its own, or its leader's when it
    // follows one) in the output's colour.
    void DrawTotal(int pageChannel, int shownChannel);

    // Renews the output's total on its own graph, keeping the colour it is drawn in.
    void UpdateTotal(int channel);

    // The measurements of the outputs' loudspeakers; their predicted curves follow the totals.
    MeasuredCurves& Measurements() { return measured_; }
    // Draws the measurement curves of the output's page again (after a change of its measurement).
    void DrawMeasurement(int channel);

    // Copies the changed totals of the other outputs into the graph's comparison sections and draws
    // those whose buttons are on.
    void RefreshComparisons(int channel);
    // A comparison button: shows or hides `otherChannel`'s total on `channel`'s graph.
    void SetComparison(int channel, int otherChannel, bool on);
    bool ComparisonShown(int channel, int otherChannel) const;

    // Copies every output's total into the overview and draws those whose buttons are on.
    void RefreshOverview();
    void SetOverviewShown(int channel, bool on);
    bool OverviewShown(int channel) const { return overviewShown_.at(Index(channel)); }

  private:
    void DrawMeasurementCurves(int channel, ResponseGraph* graph);
    response::Plot& SourcePlot(int channel) { return PlotOf(pageOf ? pageOf(channel) : channel); }
    static std::size_t Index(int channel) { return static_cast<std::size_t>(channel - 4); }
    static int ComparisonCurve(int channel) { return response::Plot::kFirstOutputCopySection + channel - 4; }
    static int OverviewCurve(int channel) { return response::Plot::kFirstOverviewCopySection + channel - 4; }

    std::array<response::Plot, 4> plots_;
    response::Plot overview_;
    MeasuredCurves measured_;
    std::array<ResponseGraph*, 4> graphs_{};
    ResponseGraph* overviewGraph_ = nullptr;
    std::array<std::uint8_t, 4> masks_{};  // bit k: output k's total changed since this graph copied it
    std::uint8_t overviewMask_ = 0;
    std::array<std::array<bool, 4>, 4> comparisons_{};
    std::array<bool, 4> overviewShown_{true, false, false, false};
};

}  // namespace korvade
