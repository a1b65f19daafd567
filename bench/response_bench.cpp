// Speed of the response computation: the work one edit of each kind costs, in magnitude (arg 0) and
// phase (arg 1) mode.
#include <benchmark/benchmark.h>

#include <string>

#include "TypicalOutput.h"
#include "response/Crossover.h"

namespace {

using namespace korvade;
using response::Plot;

Plot& PreparedPlot(const benchmark::State& state) {
    static Plot plots[2];
    static bool prepared[2] = {false, false};
    const int mode = static_cast<int>(state.range(0));
    if (!prepared[mode]) {
        response::SetPlotPhaseMode(plots[mode], mode == 1);
        response::RecomputeOutput(plots[mode], bench::kTypicalOutput);
        prepared[mode] = true;
    }
    return plots[mode];
}

void Label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 1 ? "phase" : "magnitude");
}

// One section designed and evaluated on the 4096 grid points.
void BM_SectionEvaluation(benchmark::State& state) {
    response::FilterSection section;
    response::SetSectionPhaseMode(section, state.range(0) == 1);
    double gain = 3.0;
    for (auto _ : state) {
        gain = -gain;
        response::SetSection(section, gain, 1000.0, 1.4, response::SectionKind::Peaking);
        benchmark::DoNotOptimize(section.response().data());
    }
    Label(state);
}
BENCHMARK(BM_SectionEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A band edit: the band's section and the output total.
void BM_BandEdit(benchmark::State& state) {
    Plot& plot = PreparedPlot(state);
    double gain = 2.5;
    for (auto _ : state) {
        gain = -gain;
        response::BandToSection(plot, 3, 0, gain, 1200.0, 1.4, false);
        response::SumOutputCurve(plot);
        benchmark::DoNotOptimize(plot.total().response().data());
    }
    Label(state);
}
BENCHMARK(BM_BandEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A crossover change: the Butterworth 48 dB high-pass cascade (four second-order stages) and the total.
void BM_CrossoverChange(benchmark::State& state) {
    Plot& plot = PreparedPlot(state);
    double freq = 60.0;
    for (auto _ : state) {
        freq = freq == 60.0 ? 63.0 : 60.0;
        response::DesignCrossover(plot, true, bench::kTypicalOutput.highPass.slopeCode, freq);
        response::SumOutputCurve(plot);
        benchmark::DoNotOptimize(plot.total().response().data());
    }
    Label(state);
}
BENCHMARK(BM_CrossoverChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A full output recompute: seven bands, both crossovers, the total.
void BM_FullRecompute(benchmark::State& state) {
    Plot& plot = PreparedPlot(state);
    for (auto _ : state) {
        response::RecomputeOutput(plot, bench::kTypicalOutput);
        benchmark::DoNotOptimize(plot.total().response().data());
    }
    Label(state);
}
BENCHMARK(BM_FullRecompute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
