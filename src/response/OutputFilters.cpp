/*
 * Decodes one output's stored codes into physical values, then evaluates such values into a Plot.
 * The two steps share only the OutputFilters value, so a recompute needs no record.
 */
#include "response/OutputFilters.h"

#include "model/FrequencyScales.h"
#include "response/Crossover.h"

namespace korvade::response {

OutputFilters OutputFiltersOf(const PresetRecord& record, int channel) {
    OutputFilters filters;
    std::uint16_t bypassMask = record.PeqBypassMask(channel);
    for (int b = 0; b < kBands; ++b) {
        PeqBand band = record.Band(channel, b);
        // The band number is the bit number: a mask of 5 (binary 101) bypasses bands 0 and 2. The
        // index is unchecked, so kBands must not exceed Plot::kBandCount.
        filters.bands[static_cast<std::size_t>(b)] = {band.type, GainFromCode(band.gain), FreqFromIndex(band.freq),
                                                      QFromIndex(band.q), ((bypassMask >> b) & 1) != 0};
    }
    Crossover x = record.GetCrossover(channel);
    filters.highPass = {x.highPassType, FreqFromIndex(x.highPassFreq)};
    filters.lowPass = {x.lowPassType, FreqFromIndex(x.lowPassFreq)};
    return filters;
}

void RecomputeOutput(Plot& plot, const OutputFilters& filters) {
    for (int band = 0; band < Plot::kBandCount; ++band) {
        const EqBand& b = filters.bands[static_cast<std::size_t>(band)];
        BandToSection(plot, band, b.type, b.gainDb, b.freqHz, b.q, b.bypassed);
    }
    DesignCrossover(plot, true, filters.highPass.slopeCode, filters.highPass.freqHz);
    DesignCrossover(plot, false, filters.lowPass.slopeCode, filters.lowPass.freqHz);
    // Last, because the total is added up from the sections written above.
    SumOutputCurve(plot);
}

}  // namespace korvade::response
