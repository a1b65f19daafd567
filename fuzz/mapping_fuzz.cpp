// Reads arbitrary bytes as a filter text file and maps what it takes onto an output's bands and
// crossover filters, with and without taking only the first seven.
// Properties: a mapping is refused with a reason or holds at most seven bands on the unit's codes and
// crossover filters of the selectors' slopes on the frequency grid; every filter of the file is a band
// or a line of a crossover, unless refused or cut to seven; a crossover's lines are its side's last.
// The campaign gives each input a time limit (scripts/fuzz): mapping any file takes milliseconds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "model/BandRules.h"
#include "model/FilterText.h"
#include "model/FrequencyScales.h"
#include "response/FilterMapping.h"

namespace {

bool Side(const korvade::TextFilter& f, bool highPass) {
    using korvade::TextFilterKind;
    return highPass ? f.kind == TextFilterKind::HighPass || f.kind == TextFilterKind::HighPass1
                    : f.kind == TextFilterKind::LowPass || f.kind == TextFilterKind::LowPass1;
}

void CheckCrossover(const korvade::response::MappedCrossover& x, bool highPass,
                    const std::vector<korvade::TextFilter>& filters) {
    FUZZ_CHECK(x.highPass == highPass);
    FUZZ_CHECK(x.slopeCode >= 1 && x.slopeCode <= korvade::kSelectorSlopeCount);
    FUZZ_CHECK(x.freq <= korvade::kMaxFreqIndex);
    FUZZ_CHECK(std::isfinite(x.worstDeviationDb) && x.worstDeviationDb <= korvade::response::kCrossoverMatchDb);
    FUZZ_CHECK(!x.asked.empty());
    // The run is the last lines of its side, in file order.
    std::vector<int> sideLines;
    for (const korvade::TextFilter& f : filters)
        if (Side(f, highPass)) sideLines.push_back(f.line);
    FUZZ_CHECK(x.asked.size() <= sideLines.size());
    for (std::size_t k = 0; k < x.asked.size(); ++k)
        FUZZ_CHECK(x.asked[k].line == sideLines[sideLines.size() - x.asked.size() + k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korvade::FilterTextContent content;
    try {
        content = korvade::ReadFilterText(text);
    } catch (const korvade::FilterTextError&) {
        return 0;
    }
    for (bool firstSeven : {false, true}) {
        const korvade::response::FilterMapping m = korvade::response::MapFilters(content.filters, firstSeven);
        if (!m.ok()) {
            FUZZ_CHECK(m.bands.empty() && !m.highPass && !m.lowPass);
            continue;
        }
        FUZZ_CHECK(m.bands.size() <= static_cast<std::size_t>(korvade::kBands));
        for (const korvade::response::MappedFilter& b : m.bands) {
            FUZZ_CHECK(b.band.freq <= korvade::kMaxFreqIndex);
            FUZZ_CHECK(b.band.q <= korvade::kMaxQIndex);
            FUZZ_CHECK(b.band.gain <= korvade::kMaxEqGainCode);
            FUZZ_CHECK(std::isfinite(b.worstDeviationDb) && b.worstDeviationDb >= 0.0);
        }
        if (m.highPass) CheckCrossover(*m.highPass, true, content.filters);
        if (m.lowPass) CheckCrossover(*m.lowPass, false, content.filters);
        const std::size_t accounted =
            m.bands.size() + (m.highPass ? m.highPass->asked.size() : 0) + (m.lowPass ? m.lowPass->asked.size() : 0);
        if (firstSeven)
            FUZZ_CHECK(accounted <= content.filters.size());
        else
            FUZZ_CHECK(accounted == content.filters.size());
    }
    return 0;
}
