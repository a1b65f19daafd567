// What importing a measurement program's EQ file costs: reading the text and mapping seven filters
// onto the unit's bands (the user waits for it after choosing the file).
#include <benchmark/benchmark.h>

#include <string>

#include "model/FilterText.h"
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

}  // namespace
