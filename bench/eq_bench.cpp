// What the EQ tools cost the user's wait: reading a measurement program's EQ file and mapping seven
// filters onto the unit's bands (and pass lines onto its crossovers), and fitting seven bands to a
// measurement over the whole range.
#include <benchmark/benchmark.h>

#include <string>

#include "model/FilterText.h"
#include "response/BandFit.h"
#include "response/FilterMapping.h"

namespace {

// Seven filters off the unit's grid, as REW writes them after an auto-EQ.
constexpr char kRewFilters[] =
    "Filter Settings file\n\nRoom EQ V5.31\n\nEqualiser: Generic\n"
    "Filter  1: ON  PK       Fc   41.30 Hz  Gain  -7.80 dB  Q  5.120\n"
    "Filter  2: ON  PK       Fc   87.40 Hz  Gain  -4.30 dB  Q  8.310\n"
    "Filter  3: ON  PK       Fc  143.00 Hz  Gain   2.70 dB  Q  1.900\n"
    "Filter  4: ON  LS       Fc  105.00 Hz  Gain   3.50 dB\n"
    "Filter  5: ON  PK       Fc  612.00 Hz  Gain  -2.10 dB  Q  3.330\n"
    "Filter  6: ON  HS 12dB  Fc 9500.00 Hz  Gain  -1.60 dB\n"
    "Filter  7: ON  PK       Fc 3150.00 Hz  Gain  -3.40 dB  Q 11.400\n";

void BM_ReadFilterText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(korvade::ReadFilterText(kRewFilters));
}
BENCHMARK(BM_ReadFilterText)->Unit(benchmark::kMicrosecond);

void BM_ReadAndMapSevenFilters(benchmark::State& state) {
    for (auto _ : state) {
        korvade::FilterTextContent content = korvade::ReadFilterText(kRewFilters);
        benchmark::DoNotOptimize(korvade::response::MapFilters(content.filters));
    }
}
BENCHMARK(BM_ReadAndMapSevenFilters)->Unit(benchmark::kMillisecond);

// An output written out whole: four bands, a Butterworth 24 dB high-pass and a Linkwitz-Riley 24 dB
// low-pass (four pass lines: the crossover search tries the runs of each side's lines).
void BM_ReadAndMapAnOutputWithCrossovers(benchmark::State& state) {
    korvade::PresetRecord record = korvade::DefaultRecord();
    const int channel = 5;
    record.SetBand(channel, 0, {42, 60, 40, 0});
    record.SetBand(channel, 1, {155, 110, 20, 0});
    record.SetBand(channel, 2, {160, 75, 10, 1});
    record.SetBand(channel, 3, {104, 260, 10, 2});
    record.SetHighPass(channel, 90, 8);
    record.SetLowPass(channel, 250, 10);
    const std::string text = korvade::WriteFilterText(korvade::response::FiltersOfOutput(record, channel),
                                                      korvade::FilterTextFormat::Rew);
    for (auto _ : state) {
        korvade::FilterTextContent content = korvade::ReadFilterText(text);
        benchmark::DoNotOptimize(korvade::response::MapFilters(content.filters));
    }
}
BENCHMARK(BM_ReadAndMapAnOutputWithCrossovers)->Unit(benchmark::kMillisecond);

// A file of nothing but high-pass lines (the worst a reader may be handed): what refusing it costs.
// Argument: the number of lines.
void BM_ReadAndMapManyHighPassLines(benchmark::State& state) {
    std::string text;
    for (int i = 1; i <= state.range(0); ++i)
        text += "Filter " + std::to_string(i) + ": ON HPQ Fc " + std::to_string(40 + i % 50) + " Hz Q 0.707\n";
    for (auto _ : state) {
        korvade::FilterTextContent content = korvade::ReadFilterText(text);
        benchmark::DoNotOptimize(korvade::response::MapFilters(content.filters));
    }
}
BENCHMARK(BM_ReadAndMapManyHighPassLines)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A loudspeaker in a room, 20 Hz .. 20 kHz: three modes, a dip, a presence peak and a falling top.
korvade::response::Curve Loudspeaker() {
    using korvade::TextFilter;
    using korvade::TextFilterKind;
    const TextFilter shape[] = {{0, TextFilterKind::Peak, 42.0, 9.0, 8.0, {}},   {0, TextFilterKind::Peak, 87.0, 7.0, 10.0, {}},
                                {0, TextFilterKind::Peak, 155.0, 6.0, 6.0, {}},  {0, TextFilterKind::Peak, 420.0, -5.0, 3.0, {}},
                                {0, TextFilterKind::Peak, 3200.0, 4.0, 2.0, {}}, {0, TextFilterKind::HighShelf, 9000.0, -4.0, {}, 6.0}};
    korvade::response::Curve curve{};
    for (int i = 0; i < korvade::response::kGridSize; ++i) {
        const double hz = korvade::response::Grid().hz[static_cast<std::size_t>(i)];
        double db = 85.0;
        for (const TextFilter& f : shape) db += korvade::response::TextFilterDb(f, hz);
        curve[static_cast<std::size_t>(i)] = db;
    }
    return curve;
}

void BM_FitSevenBandsFullRange(benchmark::State& state) {
    korvade::response::FitRequest request;
    request.base = Loudspeaker();
    request.target = korvade::response::TiltedTarget(request.base, 20.0, 20000.0, 0.0);
    for (korvade::PeqBand& b : request.start) b = {120, 170, 25, 0};
    korvade::response::FitResult fit;
    for (auto _ : state) {
        fit = korvade::response::FitBands(request);
        benchmark::DoNotOptimize(fit);
    }
    state.counters["rms_before_dB"] = fit.rmsBeforeDb;
    state.counters["rms_after_dB"] = fit.rmsAfterDb;
}
BENCHMARK(BM_FitSevenBandsFullRange)->Unit(benchmark::kMillisecond);

}  // namespace
