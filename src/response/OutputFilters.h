#pragma once

#include <array>

#include "model/PresetRecord.h"
#include "response/Plot.h"

namespace korvade::response {

// One EQ band in physical values.
struct EqBand {
    int type = 0;  // EQ type 0..6 (Peak, Low Shelf, High Shelf, Low Pass, High Pass, Allpass1, Allpass2)
    double gainDb = 0.0;
    double freqHz = 1000.0;
    double q = 1.7;
    bool bypassed = false;
};

// One crossover filter: slope code 0..20 (0 = off) at a frequency.
struct CrossoverFilter {
    int slopeCode = 0;
    double freqHz = 1000.0;
};

// Everything that shapes one output's response, in physical values.
struct OutputFilters {
    std::array<EqBand, Plot::kBandCount> bands{};
    CrossoverFilter highPass{};
    CrossoverFilter lowPass{};
};

// The filters of one output (channel 4..7) of the record in physical values: the seven bands
// (a band whose bit is set in the output's peqBypassMask is bypassed) and both crossovers.
OutputFilters OutputFiltersOf(const PresetRecord& record, int channel);

// The full recompute of an output, in the Plot's current mode: the seven bands (sections 0..6), the
// high-pass (10), the low-pass (11) and the total (12), on the calling thread. (A second thread for
// part of the bands no longer pays: the whole recompute takes less time than starting one.)
void RecomputeOutput(Plot& plot, const OutputFilters& filters);

}  // namespace korvade::response
