// Speed of dragging a band on an output page, the whole way a user's mouse takes: a mouse-move event
// reaches the graph, the EQ panel turns it into a frequency and gain, updates the band table, queues
// the band's command on the link to the in-process virtual unit, recomputes the band's section and the
// output's total, and the graph (about 1070 x 255 in a 1118 x 720 window) is repainted.
//
// The panel defers the redraw by 1 ms (tmMouseEqCurve) so that a burst of mouse events is drawn once;
// the benchmark sets that timer to 0 ms so that what is measured is the work of a step and not the
// deferral. Both wall time and CPU time are reported; the link's own traffic runs alongside.
//
// Also here: the first opening of each view (its panels are made when first shown), from the click
// on its button until the window has painted it, on an editor that has read the virtual unit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "link/Session.h"
#include "sim/PtyUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/output/OutputEqPanel.h"
#include "ui/views/output/OutputPage.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

using namespace korvade;

struct ReadWatch : SessionObserver {
    bool read = false;
    void ReadFinished() override { read = true; }
};

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "editor_drag_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The editor on its virtual unit, read, with output 1's page open.
struct Editor {
    PtyUnit unit;
    std::unique_ptr<MainWindow> window;
    ReadWatch watch;

    explicit Editor(bool openOut1 = true) {
        EnsureApplication();
        std::string error;
        if (!unit.Open(error)) throw std::runtime_error("virtual unit: " + error);
        EditorOptions options;
        options.port = QString::fromStdString(unit.Path());
        window = std::make_unique<MainWindow>(options);
        window->GetSession().AddObserver(&watch);
        window->resize(1118, 720);
        window->show();
        if (!RunUntil([this] { return watch.read; }, 15000)) throw std::runtime_error("the virtual unit was not read");
        if (!openOut1) return;
        window->findChild<QPushButton*>(QStringLiteral("rzbMenuOut1"))->click();
        QWidget* graph = Graph();
        if (!RunUntil([graph] { return graph->isVisible(); }, 2000))
            throw std::runtime_error("output page not shown");
        RunUntil([] { return false; }, 100);  // let the first paint and the page's redraws settle
    }
    ~Editor() { window->GetSession().RemoveObserver(&watch); }
    OutputPage& Page() { return *static_cast<OutputPage*>(window->View(4)); }
    ResponseGraph* Graph() { return Page().Graph(); }
};

void BM_DragStepWholePath(benchmark::State& state) {
    Editor editor;
    ResponseGraph* graph = editor.Graph();
    auto* deferral = editor.window->findChild<QTimer*>(QStringLiteral("tmMouseEqCurve"));
    if (deferral == nullptr) {
        state.SkipWithError("no tmMouseEqCurve");
        return;
    }
    deferral->setInterval(0);
    const QPoint origin = graph->CurveOrigin();
    const QPoint marker = origin + graph->MarkerPosition(3);
    Mouse(graph, QEvent::MouseButtonPress, marker);
    if (editor.Page().Eq().DragBand() != 3) {
        state.SkipWithError("the press did not take band 4");
        return;
    }
    const int width = graph->PlotWidth();
    const int height = graph->PlotHeight();
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the middle of the graph, up and down by a few dB.
        const int phase = step % 400;
        const int x = origin.x() + width / 5 + (phase < 200 ? phase : 400 - phase) * (3 * width / 5) / 200;
        const int y = origin.y() + height / 3 + (step % 30);
        Mouse(graph, QEvent::MouseMove, QPoint(x, y));
        QCoreApplication::processEvents();  // the 0-ms deferral: band section, total, curve
        if (deferral->isActive()) QCoreApplication::processEvents();
        graph->repaint();
        ++step;
    }
    Mouse(graph, QEvent::MouseButtonRelease, marker);
    state.SetLabel(std::to_string(graph->width()) + "x" + std::to_string(graph->height()) + " graph, " +
                   std::to_string(editor.window->GetSession().QueuedFrames()) + " frame(s) queued at the end");
}
BENCHMARK(BM_DragStepWholePath)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// Each iteration a fresh editor (not timed) opens the view named by the argument's button.
void BM_OpenViewFirstTime(benchmark::State& state, const char* button) {
    for (auto _ : state) {
        state.PauseTiming();
        Editor editor(false);
        RunUntil([] { return false; }, 50);
        auto* viewButton = editor.window->findChild<QPushButton*>(QLatin1String(button));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        viewButton->click();
        editor.window->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK_CAPTURE(BM_OpenViewFirstTime, Gate, "rzbMenuGate")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenViewFirstTime, Comp, "rzbMenuComp")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenViewFirstTime, Delay, "rzbMenuDelay")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenViewFirstTime, Matrix, "rzbMenuMatrix")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenViewFirstTime, Out1, "rzbMenuOut1")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
