#include "response/OutputFilters.h"

#include <future>

#include "model/FrequencyScales.h"
#include "response/Crossover.h"

namespace korvade::response {

OutputFilters OutputFiltersOf(const PresetRecord& record, int channel) {
    OutputFilters filters;
    std::uint16_t bypassMask = record.PeqBypassMask(channel);
    for (int b = 0; b < kBands; ++b) {
        PeqBand band = record.Band(channel, b);
        filters.bands[static_cast<std::size_t>(b)] = {band.type, GainFromCode(band.gain), FreqFromIndex(band.freq),
                                                      QFromIndex(band.q), ((bypassMask >> b) & 1) != 0};
    }
    Crossover x = record.GetCrossover(channel);
    filters.highPass = {x.highPassType, FreqFromIndex(x.highPassFreq)};
    filters.lowPass = {x.lowPassType, FreqFromIndex(x.lowPassFreq)};
    return filters;
}

void RecomputeOutput(Plot& plot, const OutputFilters& filters, int threads) {
    // The bands (sections 0..6) and the two crossovers (10, 11 and their working stages 13..17)
    // touch different sections and share no scratch state, so part of the bands is evaluated on a
    // second thread while this one does the rest. Every curve is the same as in one thread.
    auto bandRange = [&plot, &filters](int first, int last) {
        for (int band = first; band < last; ++band) {
            const EqBand& b = filters.bands[static_cast<std::size_t>(band)];
            BandToSection(plot, band, b.type, b.gainDb, b.freqHz, b.q, b.bypassed);
        }
    };
    if (threads <= 1) {
        bandRange(0, Plot::kBandCount);
        DesignCrossover(plot, true, filters.highPass.slopeCode, filters.highPass.freqHz);
        DesignCrossover(plot, false, filters.lowPass.slopeCode, filters.lowPass.freqHz);
        SumOutputCurve(plot);
        return;
    }
    // About half of the work each: five bands there; two bands and the crossovers here.
    constexpr int kBandsOnWorker = 5;
    auto bands = std::async(std::launch::async, bandRange, 0, kBandsOnWorker);
    bandRange(kBandsOnWorker, Plot::kBandCount);
    DesignCrossover(plot, true, filters.highPass.slopeCode, filters.highPass.freqHz);
    DesignCrossover(plot, false, filters.lowPass.slopeCode, filters.lowPass.freqHz);
    bands.get();  // rethrows what the bands threw
    SumOutputCurve(plot);
}

}  // namespace korvade::response
