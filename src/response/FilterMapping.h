#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/FilterText.h"
#include "model/ParameterOperations.h"
#include "model/PresetRecord.h"
#include "response/FilterSection.h"

namespace korvade::response {

// A filter of a measurement program's file as one of the unit's EQ bands: the band whose response
// comes closest to the filter's (the cookbook filter it names), on the unit's grid of frequencies,
// Q steps and 0.1 dB gain steps.
struct MappedFilter {
    TextFilter asked;
    PeqBand band;                   // the codes the unit will hold
    double worstDeviationDb = 0.0;  // largest difference of the two responses, 20 Hz .. 20 kHz
};

// The high-pass (or low-pass) lines of a file as one of an output's crossover filters.
struct MappedCrossover {
    bool highPass = true;
    std::vector<TextFilter> asked;  // the lines whose cascade it is
    int slopeCode = 0;              // 1..10, the slopes the editor's selectors offer
    std::uint16_t freq = 0;         // frequency index
    double worstDeviationDb = 0.0;  // largest difference of the two responses, 20 Hz .. 20 kHz
};

// The filters of a file on the unit's seven bands and its crossover filters, or why not. The
// high-pass lines of a file together set the high-pass crossover filter when their cascade is one
// of its slopes (within kCrossoverMatchDb), the low-pass lines the low-pass; otherwise they take
// bands like the other lines.
struct FilterMapping {
    std::vector<MappedFilter> bands;  // in file order; at most seven
    std::optional<MappedCrossover> highPass;
    std::optional<MappedCrossover> lowPass;
    std::string refusal;              // empty when the filters can be applied
    bool ok() const { return refusal.empty(); }
};
inline constexpr double kCrossoverMatchDb = 1.0;

// The magnitude in dB at `hz` of a file's filter as the audio EQ cookbook defines it (at the
// unit's sample rate). A shelf's Fc is its mid-gain frequency; without a Q its slope is the one
// given, else 12 dB per octave (the cookbook's S = slope / 12).
double TextFilterDb(const TextFilter& filter, double hz);

// The magnitude in dB at `hz` of one of the unit's bands (its codes), as the editor draws it.
double BandDb(const PeqBand& band, double hz);

// A band's biquad (as the editor designs it): with MagnitudeDbAt, the pieces of a search that
// evaluates many bands at fixed points.
BiquadCoefficients BandCoefficients(const PeqBand& band);

// The unit's band nearest in response to `filter`; nothing for a kind no band can hold (first-order
// passes, notch, band-pass).
std::optional<MappedFilter> MapFilter(const TextFilter& filter);

// Maps every filter of a file. Refused (nothing to apply) when a filter has a kind no band holds,
// or when there are more than seven, unless `firstSeven` (then the first seven are taken and the
// rest left out).
FilterMapping MapFilters(const std::vector<TextFilter>& filters, bool firstSeven = false);

// One line of an import report: "line 7: PK 41.30 Hz -7.80 dB Q 5.120 -> band 1: Peak 41.2Hz -7.8dB
// Q 8.00 (0.09 dB off at most)": what the file asked, what the unit holds, how far the two lie apart.
std::string MappingLine(const MappedFilter& mapped, int bandNumber);
// What a filter of a file asked for, in the file's own words: "PK 100.00 Hz -3.00 dB Q 2.000".
std::string AskedText(const TextFilter& filter);
// Whether a band of this EQ type has a gain (peak and shelves).
bool BandHasGain(int type);
// The cookbook filters whose cascade is exactly an output's crossover filter with this slope code
// (1..20) at freqHz: a first-order stage is an HP1/LP1 filter, a second-order one an HPQ/LPQ filter
// (a Bessel pair's at a frequency moved on the warped axis). Code 0 gives none.
std::vector<TextFilter> CrossoverFilters(bool highPass, int slopeCode, double freqHz);
// The crossover filter (codes 1..10, on the frequency grid) nearest in response to the cascade of
// these filters, all high-pass or all low-pass; nullopt when none comes within kCrossoverMatchDb.
std::optional<MappedCrossover> MapCrossover(bool highPass, const std::vector<TextFilter>& filters);
// "high-pass: BW -24 80.0Hz".
std::string CrossoverText(const MappedCrossover& crossover);
// The report line of a crossover mapping: "lines 6, 7: HPQ 80.00 Hz Q 0.541 + ... -> high-pass: BW
// -24 80.0Hz (0.00 dB off at most)".
std::string CrossoverMappingLine(const MappedCrossover& crossover);

// A band as the unit holds it: "Peak 41.2Hz -7.8dB Q 8.00".
std::string BandText(const PeqBand& band);

// An output's bands as the filters of a file: bypassed bands and flat peaks are left out; the
// values are the physical ones of the codes.
std::vector<TextFilter> FiltersOfBands(const std::array<PeqBand, 7>& bands, std::uint16_t bypassMask);
// Sets what a mapping holds on an output (channel 4..7) in one edit: its bands (the remaining ones
// flat) and the crossover filters the file gave (the others stay as they are).
void ApplyFilterMapping(ParameterOperations& operations, int channel, const FilterMapping& mapping);

// The seven bands of an output of the record.
std::array<PeqBand, kBands> BandsOf(const PresetRecord& record, int channel);

// An output's EQ as a file's filters: its bands as above, then its crossover filters that are on.
std::vector<TextFilter> FiltersOfOutput(const PresetRecord& record, int channel);

}  // namespace korvade::response
