#include "response/OutputFilters.h"

#include "response/Crossover.h"

namespace korvade::response {

void RecomputeOutput(Plot& plot, const OutputFilters& filters) {
    for (int band = 0; band < Plot::kBandCount; ++band) {
        const EqBand& b = filters.bands[static_cast<std::size_t>(band)];
        BandToSection(plot, band, b.type, b.gainDb, b.freqHz, b.q, b.bypassed);
    }
    DesignCrossover(plot, true, filters.highPass.slopeCode, filters.highPass.freqHz);
    DesignCrossover(plot, false, filters.lowPass.slopeCode, filters.lowPass.freqHz);
    SumOutputCurve(plot);
}

}  // namespace korvade::response
