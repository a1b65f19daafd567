/*
 * Converts one output's stored filter codes into the physical values that the response calculation
 * takes.
 */
#include "cli/OutputCurves.h"

#include "model/FrequencyScales.h"

namespace korvade {

response::OutputFilters OutputFiltersOf(const PresetRecord& record, int channel) {
    response::OutputFilters filters;
    std::uint16_t bypassMask = record.PeqBypassMask(channel);
    for (int b = 0; b < kBands; ++b) {
        // Bit b of the mask belongs to band b, counted from 0: a mask of 5 bypasses bands 0 and 2.
        PeqBand band = record.Band(channel, b);
        filters.bands[static_cast<std::size_t>(b)] = {band.type, GainFromCode(band.gain), FreqFromIndex(band.freq),
                                                      QFromIndex(band.q), ((bypassMask >> b) & 1) != 0};
    }
    Crossover x = record.GetCrossover(channel);
    // The filter types are passed on as stored; only the frequencies are converted from their
    // index.
    filters.highPass = {x.highPassType, FreqFromIndex(x.highPassFreq)};
    filters.lowPass = {x.lowPassType, FreqFromIndex(x.lowPassFreq)};
    return filters;
}

}  // namespace korvade
