// Speed of the response graph: one drag step (a curve replaced, markers, read-out and fill, and a
// synchronous repaint) and a full redraw, on an editor-sized graph with up to 13 curves of 4096 points.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "TypicalOutput.h"
#include "response/FrequencyGrid.h"
#include "response/OutputFilters.h"
#include "response/Plot.h"
#include "ui/widgets/ResponseGraph.h"

namespace {

using namespace korvade;
using response::Plot;

constexpr int kCurves = 13;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "plot_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

const Plot& TypicalPlot() {
    static const Plot plot = [] {
        Plot p;
        response::RecomputeOutput(p, bench::kTypicalOutput);
        return p;
    }();
    return plot;
}

// Setting the level axis (to what it is) lays the graph out anew, so every layer is drawn again.
void RedrawEverything(ResponseGraph& graph) {
    graph.SetLevelAxis(11, QStringLiteral("dB"), 1.0);
}

// A graph with `curves` curves taken from sections 0..12 of a typical output, added from id
// curves - 1 down to 0 (so curve 0 is the newest, drawn first, and curve curves - 1 is drawn last, on
// top), the seven band markers, both filter markers, the selected band's read-out and fill, and every
// band's read-out.
std::unique_ptr<ResponseGraph> Graph(int curves) {
    EnsureApplication();
    auto graph = std::make_unique<ResponseGraph>();
    const Plot& plot = TypicalPlot();
    const std::array<QColor, 4> colours = {Qt::red, Qt::green, Qt::yellow, Qt::blue};
    for (int id = curves - 1; id >= 0; --id) {
        graph->SetCurve(plot.section(12 - id).response().data(), 4096, id, colours[static_cast<std::size_t>(id % 4)]);
    }
    for (int band = 0; band < 7; ++band) {
        const auto& b = bench::kTypicalOutput.bands[static_cast<std::size_t>(band)];
        const double x = response::GridPosition(b.freqHz);
        graph->Overlays().PlaceMarker(band, MarkerShape::Band, x, b.gainDb, Qt::cyan);
        graph->Overlays().SetMarkerReadout(band, b.freqHz, b.gainDb, b.q, plot.section(band).kind());
    }
    graph->Overlays().PlaceMarker(10, MarkerShape::HighPass, response::GridPosition(60.0), 0.0, QColor(255, 251, 240));
    graph->Overlays().PlaceMarker(11, MarkerShape::LowPass, response::GridPosition(2500.0), 0.0, QColor(128, 128, 0));
    graph->Overlays().SetAllReadoutsShown(true);
    graph->Overlays().SetSelectedShown(true);
    graph->show();
    // repaint() paints only once the window is exposed.
    for (int i = 0; i < 100 && !(graph->windowHandle() && graph->windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!graph->windowHandle() || !graph->windowHandle()->isExposed()) throw std::runtime_error("graph not shown");
    RedrawEverything(*graph);
    graph->repaint();
    return graph;
}

// (a) A drag step of band 4: one curve replaced, the band's marker, read-out and fill, and a
// synchronous repaint. Args: the number of curves, and which one is replaced: 0 the one drawn last
// (the earliest added), 1 the one drawn first (the newest), so that every curve above it is drawn
// again. The editor's output graph has its total and up to three other outputs' totals, the total
// drawn first after a change of view: 4 curves, arg 1.
void BM_DragStep(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0));
    auto graph = Graph(curves);
    const Plot& plot = TypicalPlot();
    const int replaced = state.range(1) == 0 ? curves - 1 : 0;
    const double* values[2] = {plot.section(12).response().data(), plot.section(3).response().data()};
    int step = 0;
    for (auto _ : state) {
        const double gain = step % 2 == 0 ? 2.5 : -2.5;
        const double x = response::GridPosition(1200.0 + step % 7);
        graph->SetCurve(values[step % 2], 4096, replaced, Qt::red);
        graph->Overlays().PlaceMarker(3, MarkerShape::Band, x, gain, Qt::cyan);
        graph->Overlays().SetSelectedReadout(ReadoutKind::Peak, gain, x, 1200.0, 1.4);
        graph->Overlays().SetSelectedFill(response::SectionKind::Peaking, plot.section(3).response().data(), 4096);
        graph->RepaintCurves();
        graph->repaint();
        ++step;
    }
    state.SetLabel(std::to_string(curves) + " curves, " + (state.range(1) == 0 ? "last" : "first") + "-drawn replaced");
}
BENCHMARK(BM_DragStep)->Args({13, 0})->Args({13, 1})->Args({4, 1})->Unit(benchmark::kMicrosecond);

// (b) Everything drawn anew: frame, grid, 13 curves, overlays, and the repaint.
void BM_FullRedraw(benchmark::State& state) {
    auto graph = Graph(kCurves);
    for (auto _ : state) {
        RedrawEverything(*graph);
        graph->repaint();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
