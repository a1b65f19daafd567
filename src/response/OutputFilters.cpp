#include "response/OutputFilters.h"

#include <future>

#include "response/Crossover.h"

namespace korvade::response {

void RecomputeOutput(Plot& plot, const OutputFilters& filters) {
    // The bands (sections 0..6) and the two crossovers (10, 11 and their working stages 13..17)
    // touch different sections and share no scratch state, so the bands are evaluated on a second
    // thread while this one designs the crossovers. Every curve is the same as in one thread.
    auto bands = std::async(std::launch::async, [&plot, &filters] {
        for (int band = 0; band < Plot::kBandCount; ++band) {
            const EqBand& b = filters.bands[static_cast<std::size_t>(band)];
            BandToSection(plot, band, b.type, b.gainDb, b.freqHz, b.q, b.bypassed);
        }
    });
    DesignCrossover(plot, true, filters.highPass.slopeCode, filters.highPass.freqHz);
    DesignCrossover(plot, false, filters.lowPass.slopeCode, filters.lowPass.freqHz);
    bands.get();  // rethrows what the bands threw
    SumOutputCurve(plot);
}

}  // namespace korvade::response
