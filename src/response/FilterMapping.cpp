/*
 * Translates filters written as text (cookbook biquads with frequency, gain, Q or slope) into the
 * codes of an output's seven bands and two crossover filters, and back. MapFilters first lets
 * MapCrossover claim the last pass lines of each side, then gives the remaining lines to
 * MapFilter, one band each. Both searches walk the code grid from a computed start and judge by
 * magnitude in dB at one shared set of comparison points. FiltersOfOutput goes the other way, and
 * ApplyFilterMapping writes a finished mapping to a channel. The text functions describe each
 * match and its largest deviation.
 */
#include "response/FilterMapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

#include "model/BandRules.h"
#include "model/FrequencyScales.h"
#include "model/NumberText.h"
#include "response/Crossover.h"
#include "response/FilterSection.h"
#include "response/FrequencyGrid.h"
#include "response/Plot.h"

namespace korvade::response {

namespace {

constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 20000.0;
constexpr int kPointsPerOctave = 48;  // fine enough for the narrowest band (Q 128 spans 1/90 octave at -3 dB)
// Upper bound on the steps of both searches, which normally stop earlier, as soon as no neighbour
// is closer.
constexpr int kMaxSearchSteps = 2000;

// The frequencies the responses are compared at, and e^{-jω}, e^{-2jω} there.
struct ComparePoints {
    // The two vectors run in parallel: at[i] is the precomputed angle of hz[i].
    std::vector<double> hz;
    std::vector<HalfAnglePoint> at;
};

// Built on the first call and shared from then on, so the wanted curves and the candidates are
// compared index by index at the same frequencies.
const ComparePoints& Points() {
    static const ComparePoints points = [] {
        ComparePoints p;
        // log2(1000) · 48 is about 478.4, rounded up to 479, plus 1 for the starting point: 480
        // points. The last would fall at about 20185 Hz, which the min below pulls back to 20000
        // Hz.
        const int count = static_cast<int>(std::ceil(std::log2(kHighestHz / kLowestHz) * kPointsPerOctave)) + 1;
        for (int i = 0; i < count; ++i) {
            const double hz = std::min(kHighestHz, kLowestHz * std::pow(2.0, static_cast<double>(i) / kPointsPerOctave));
            p.hz.push_back(hz);
            p.at.push_back(HalfAngleAt(AngularFrequency(hz)));
        }
        return p;
    }();
    return points;
}

// The cookbook biquad of a file's filter, normalised so that a0 = 1.
BiquadCoefficients CookbookBiquad(const TextFilter& f) {
    // The limit of 0.49 of the sample rate keeps w0 below π, where the sine is still positive and
    // the tangent of w0/2 still finite.
    const double w0 = 2.0 * std::numbers::pi * std::min(f.frequencyHz, 0.49 * kSampleRateHz) / kSampleRateHz;
    const double cosW = std::cos(w0);
    const double sinW = std::sin(w0);
    // A is the square root of the linear gain: 12 dB gives A = 1.995, and a peak reaches A² = 3.98
    // at its centre.
    const double A = std::pow(10.0, f.gainDb / 40.0);
    const double q = f.q.value_or(std::numbers::sqrt2 / 2.0);
    double alpha = sinW / (2.0 * q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (f.kind) {
        case TextFilterKind::Peak:
            b0 = 1 + alpha * A, b1 = -2 * cosW, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * cosW, a2 = 1 - alpha / A;
            break;
        case TextFilterKind::LowShelf:
        case TextFilterKind::HighShelf: {
            // An explicit Q wins over a slope; without either, the slope is 12 dB. That makes S =
            // 1, so the first term under the root below vanishes and alpha is sinW / 2 · √2.
            if (!f.q) {
                // Slope S = slope / 12; a slope too steep for the gain is taken as steep as it can be.
                const double S = f.slopeDb.value_or(12.0) / 12.0;
                // Above S = 1 the first term is negative and grows with the gain, so the sum could
                // fall below zero; the floor of 1e-9 keeps the root real.
                alpha = sinW / 2.0 * std::sqrt(std::max(1e-9, (A + 1.0 / A) * (1.0 / S - 1.0) + 2.0));
            }
            const double r = 2.0 * std::sqrt(A) * alpha;
            if (f.kind == TextFilterKind::LowShelf) {
                b0 = A * ((A + 1) - (A - 1) * cosW + r), b1 = 2 * A * ((A - 1) - (A + 1) * cosW);
                b2 = A * ((A + 1) - (A - 1) * cosW - r);
                a0 = (A + 1) + (A - 1) * cosW + r, a1 = -2 * ((A - 1) + (A + 1) * cosW);
                a2 = (A + 1) + (A - 1) * cosW - r;
            } else {
                b0 = A * ((A + 1) + (A - 1) * cosW + r), b1 = -2 * A * ((A - 1) + (A + 1) * cosW);
                b2 = A * ((A + 1) + (A - 1) * cosW - r);
                a0 = (A + 1) - (A - 1) * cosW + r, a1 = 2 * ((A - 1) - (A + 1) * cosW);
                a2 = (A + 1) - (A - 1) * cosW - r;
            }
            break;
        }
        case TextFilterKind::LowPass:
            b0 = (1 - cosW) / 2, b1 = 1 - cosW, b2 = (1 - cosW) / 2;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case TextFilterKind::HighPass:
            b0 = (1 + cosW) / 2, b1 = -(1 + cosW), b2 = (1 + cosW) / 2;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case TextFilterKind::LowPass1:
        case TextFilterKind::HighPass1: {
            // With K in both numerator and denominator, the first-order low-pass has gain 1 at 0
            // Hz (2K / 2K) and the high-pass has gain 1 at half the sample rate (2 / 2).
            const double K = std::tan(w0 / 2.0);
            const bool low = f.kind == TextFilterKind::LowPass1;
            b0 = low ? K : 1, b1 = low ? K : -1, b2 = 0;
            a0 = K + 1, a1 = K - 1, a2 = 0;
            break;
        }
        case TextFilterKind::Notch:
            b0 = 1, b1 = -2 * cosW, b2 = 1;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case TextFilterKind::AllPass:
            b0 = 1 - alpha, b1 = -2 * cosW, b2 = 1 + alpha;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case TextFilterKind::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
    }
    return BiquadCoefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// The band type that holds a kind, or -1.
int TypeOfKind(TextFilterKind kind) {
    switch (kind) {
        case TextFilterKind::Peak: return static_cast<int>(EqType::Peak);
        case TextFilterKind::LowShelf: return static_cast<int>(EqType::LowShelf);
        case TextFilterKind::HighShelf: return static_cast<int>(EqType::HighShelf);
        case TextFilterKind::LowPass: return static_cast<int>(EqType::LowPass);
        case TextFilterKind::HighPass: return static_cast<int>(EqType::HighPass);
        case TextFilterKind::AllPass: return static_cast<int>(EqType::Allpass2);
        // First-order passes, notches and band-passes end here. MapFilters refuses the whole file
        // for such a line unless a crossover has taken it.
        default: return -1;
    }
}

// Relies on the numbering of EqType: the types with a gain are those up to and including
// HighShelf.
bool HasGain(int type) { return type <= static_cast<int>(EqType::HighShelf); }

// A frequency moved by `factor` on the warped axis both designs use (the bilinear transform's).
double ScaleWarped(double hz, double factor) {
    // Just below half the sample rate, because the tangent runs to infinity there.
    const double hzMax = 0.4999 * kSampleRateHz;
    const double warped = std::tan(std::numbers::pi * std::min(hz, hzMax) / kSampleRateHz) * factor;
    return std::atan(warped) * kSampleRateHz / std::numbers::pi;
}

// How far a band's response lies from the wanted one: the largest difference first, the sum of
// squares to break ties.
struct Distance {
    double worst = 0.0;
    double squares = 0.0;
    // Differences within the margins do not count as closer, so rounding alone does not move a
    // search. Two equal distances are neither less than the other, which is what ends the loops in
    // MapFilter and MapCrossover.
    bool operator<(const Distance& other) const {
        if (std::abs(worst - other.worst) > 1e-9) return worst < other.worst;
        return squares < other.squares - 1e-12;
    }
};

// `wanted` must be sampled at Points(), in the same order and with no more entries. The biquad is
// designed once and then evaluated at each point.
Distance DistanceOf(const PeqBand& band, const std::vector<double>& wanted) {
    const ComparePoints& p = Points();
    const BiquadCoefficients c = BandCoefficients(band);
    Distance d;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const double diff = MagnitudeDbAt(c, p.at[i]) - wanted[i];
        d.worst = std::max(d.worst, std::abs(diff));
        d.squares += diff * diff;
    }
    return d;
}

// Where a search for the band starts: the band a cookbook filter is, where an exact correspondence
// exists (a peak's Q scales with its gain, a shelf's Fc is its mid-gain point where the band's is
// its corner).
PeqBand StartBand(const TextFilter& f, int type) {
    const double A = std::pow(10.0, std::abs(f.gainDb) / 40.0);
    double hz = f.frequencyHz;
    double q = f.q.value_or(std::numbers::sqrt2 / 2.0);
    // The cookbook divides alpha by A in a boost's denominator, which is the same as a Q that is A
    // times larger. At 12 dB, a Q of 1 in the file starts the search at 1.995.
    if (type == static_cast<int>(EqType::Peak)) q *= A;
    // At 12 dB √A is 1.41, so a low shelf written at 1000 Hz starts at about 708 Hz, and a high
    // shelf moves up by the same factor on the warped axis.
    if (type == static_cast<int>(EqType::LowShelf)) hz = ScaleWarped(hz, 1.0 / std::sqrt(A));
    if (type == static_cast<int>(EqType::HighShelf)) hz = ScaleWarped(hz, std::sqrt(A));
    PeqBand band;
    band.type = static_cast<std::uint8_t>(type);
    // Values beyond what the unit holds start at the end of the code range, so the search begins
    // from a valid band. The highest Q code depends on the type.
    band.freq = static_cast<std::uint16_t>(std::clamp(IndexFromFreq(hz), 0, kMaxFreqIndex));
    band.q = static_cast<std::uint8_t>(std::clamp(IndexFromQ(q), 0, MaxBandQ(type)));
    // Types without gain get the zero code, and the search leaves it unchanged.
    band.gain = static_cast<std::uint16_t>(
        HasGain(type) ? std::clamp(CodeFromGain(f.gainDb), 0, kMaxEqGainCode) : kEqGainZeroCode);
    return band;
}

// The order a pass line adds to a cascade.
int StageOrder(const TextFilter& f) {
    // Everything that is not a first-order pass counts as 2, so the sum is meaningful for pass
    // filters only.
    return f.kind == TextFilterKind::HighPass1 || f.kind == TextFilterKind::LowPass1 ? 1 : 2;
}

int OrderOf(const std::vector<TextFilter>& filters) {
    int order = 0;
    for (const TextFilter& f : filters) order += StageOrder(f);
    return order;
}

// The order of each slope the selectors offer (codes 1..kSelectorSlopeCount), per side.
struct SlopeOrders {
    // Indexed by slope code; entry 0 (off) stays 0 and is skipped when an order is looked up.
    std::array<int, kSelectorSlopeCount + 1> byCode{};
    int highest = 0;
};

// Declared ahead for MaxSlopeOrder; the body follows CrossoverFilters, from whose output it counts
// the orders.
const SlopeOrders& OrdersOfSlopes(bool highPass);

int MaxSlopeOrder(bool highPass) { return OrdersOfSlopes(highPass).highest; }

}  // namespace

// The one place where a band's codes become a response. The search, BandDb and the reported
// deviation all go through it, so they agree on what a band does.
BiquadCoefficients BandCoefficients(const PeqBand& band) {
    return DesignBiquad(KindOfEqType(band.type), GainFromCode(band.gain), FreqFromIndex(band.freq), QFromIndex(band.q));
}

// Designs the biquad anew on each call. To evaluate many points, design once and call
// MagnitudeDbAt per point, as DistanceOf does.
double TextFilterDb(const TextFilter& filter, double hz) {
    return MagnitudeDbAt(CookbookBiquad(filter), HalfAngleAt(AngularFrequency(hz)));
}

double BandDb(const PeqBand& band, double hz) {
    return MagnitudeDbAt(BandCoefficients(band), HalfAngleAt(AngularFrequency(hz)));
}

// Gives nothing only when no band type holds the kind. Otherwise it returns the closest band
// found, however far off, and the caller must judge by worstDeviationDb. Phase plays no part in
// the comparison.
std::optional<MappedFilter> MapFilter(const TextFilter& filter) {
    const int type = TypeOfKind(filter.kind);
    if (type < 0) return std::nullopt;
    const ComparePoints& p = Points();
    const BiquadCoefficients asked = CookbookBiquad(filter);
    std::vector<double> wanted(p.hz.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = MagnitudeDbAt(asked, p.at[i]);

    // From the start band, step to the best neighbour (one code up or down in frequency, Q or gain,
    // or in two of them at once) while that comes closer.
    PeqBand best = StartBand(filter, type);
    Distance bestDistance = DistanceOf(best, wanted);
    const int maxQ = MaxBandQ(type);
    for (int step = 0; step < kMaxSearchSteps; ++step) {
        PeqBand next = best;
        Distance nextDistance = bestDistance;
        for (int df = -1; df <= 1; ++df) {
            for (int dq = -1; dq <= 1; ++dq) {
                // The three loops span 3 · 3 · 3 − 1 = 26 neighbours for a type with gain and 3 ·
                // 3 − 1 = 8 for one without.
                for (int dg = HasGain(type) ? -1 : 0; dg <= (HasGain(type) ? 1 : 0); ++dg) {
                    // Computed as int, so that a step down from code 0 gives −1 and is rejected by
                    // the range test instead of wrapping around in the band's unsigned fields.
                    const int f = best.freq + df, q = best.q + dq, g = best.gain + dg;
                    if ((df == 0 && dq == 0 && dg == 0) || f < 0 || f > kMaxFreqIndex || q < 0 || q > maxQ || g < 0 ||
                        g > kMaxEqGainCode)
                        continue;
                    PeqBand candidate = best;
                    candidate.freq = static_cast<std::uint16_t>(f);
                    candidate.q = static_cast<std::uint8_t>(q);
                    candidate.gain = static_cast<std::uint16_t>(g);
                    const Distance d = DistanceOf(candidate, wanted);
                    // Measured against the best neighbour so far, not against the current band:
                    // all neighbours are tried before the search moves, and on a tie the first one
                    // found stays.
                    if (d < nextDistance) {
                        next = candidate;
                        nextDistance = d;
                    }
                }
            }
        }
        // No neighbour is closer, so the search ends. This is the best band in its neighbourhood,
        // not provably the best of all codes, which is why StartBand should begin near the answer.
        if (!(nextDistance < bestDistance)) break;
        best = next;
        bestDistance = nextDistance;
    }
    return MappedFilter{filter, best, bestDistance.worst};
}

// Returns either a complete mapping or, with `refusal` set, an otherwise empty one, never part of
// a file.
FilterMapping MapFilters(const std::vector<TextFilter>& filters, bool firstSeven) {
    FilterMapping mapping;
    // The high-pass lines, and the low-pass lines, may together be a crossover filter: the longest
    // run of a side's last lines that is one of its slopes (a file written from an output has its
    // bands first, its crossover filters last). The lines before that run take bands. A run is no
    // longer than the steepest slope has stages, so however many pass lines a file has, only its
    // last few are tried.
    std::vector<bool> takenByCrossover(filters.size(), false);
    for (bool highPass : {true, false}) {
        // Positions in `filters` of this side's pass lines, in file order. Lines of other kinds
        // may stand between them without breaking a run.
        std::vector<std::size_t> side;
        for (std::size_t i = 0; i < filters.size(); ++i) {
            const TextFilterKind kind = filters[i].kind;
            const bool high = kind == TextFilterKind::HighPass || kind == TextFilterKind::HighPass1;
            const bool low = kind == TextFilterKind::LowPass || kind == TextFilterKind::LowPass1;
            if (highPass ? high : low) side.push_back(i);
        }
        std::size_t longest = 0;
        // Counts back from the last line while the summed order still fits. If the highest order
        // were 4 and the lines were second-order, the sums 2, 4, 6 would stop the loop with
        // `longest` at 2.
        for (int order = 0; longest < side.size(); ++longest) {
            order += StageOrder(filters[side[side.size() - 1 - longest]]);
            if (order > MaxSlopeOrder(highPass)) break;
        }
        // Longest run first, then shorter ones by dropping the earliest line. Trying the short
        // runs first could take the last line alone as a shallower slope and leave the rest of its
        // cascade to the bands.
        for (std::size_t first = side.size() - longest; first < side.size(); ++first) {
            std::vector<TextFilter> run;
            for (std::size_t k = first; k < side.size(); ++k) run.push_back(filters[side[k]]);
            std::optional<MappedCrossover> crossover = MapCrossover(highPass, run);
            if (!crossover) continue;
            for (std::size_t k = first; k < side.size(); ++k) takenByCrossover[side[k]] = true;
            (highPass ? mapping.highPass : mapping.lowPass) = std::move(crossover);
            break;
        }
    }
    // The filters for bands, by their place in `filters` (a long file is not copied).
    std::vector<std::size_t> forBands;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (!takenByCrossover[i]) forBands.push_back(i);
    }
    if (forBands.size() > static_cast<std::size_t>(kBands) && !firstSeven) {
        // Starts afresh so that crossovers already found do not remain beside a refusal.
        mapping = FilterMapping{};
        mapping.refusal = "the file has " + std::to_string(forBands.size()) +
                          " filters and an output holds seven bands (take the first seven to go on)";
        return mapping;
    }
    // With firstSeven, lines beyond the seventh are not looked at, so their kind cannot cause a
    // refusal either.
    const std::size_t count = std::min(forBands.size(), static_cast<std::size_t>(kBands));
    for (std::size_t i = 0; i < count; ++i) {
        const TextFilter& filter = filters[forBands[i]];
        std::optional<MappedFilter> mapped = MapFilter(filter);
        if (!mapped) {
            mapping = FilterMapping{};
            mapping.refusal = "line " + std::to_string(filter.line) + ": no band of the unit is a " +
                              std::string(FilterKindCode(filter.kind)) + " filter";
            // A first-order pass can be held only by a crossover, so the message also says that
            // this route was tried.
            if (filter.kind == TextFilterKind::HighPass1 || filter.kind == TextFilterKind::LowPass1)
                mapping.refusal += ", and no crossover slope is the cascade of the file's " +
                                   std::string(filter.kind == TextFilterKind::HighPass1 ? "high" : "low") +
                                   "-pass lines";
            return mapping;
        }
        mapping.bands.push_back(*mapped);
    }
    return mapping;
}

// --- Crossover filters ---

namespace {

// The cascade of filters in dB at the comparison points.
std::vector<double> CascadeDb(const std::vector<TextFilter>& filters) {
    const ComparePoints& p = Points();
    std::vector<double> db(p.hz.size(), 0.0);
    for (const TextFilter& f : filters) {
        const BiquadCoefficients c = CookbookBiquad(f);
        for (std::size_t i = 0; i < db.size(); ++i) db[i] += MagnitudeDbAt(c, p.at[i]);
    }
    return db;
}


// `freq` is a frequency code, not Hz. Each call designs the whole cascade again, which is why
// MapCrossover rules out slopes by their order first.
Distance CrossoverDistance(bool highPass, int code, int freq, const std::vector<double>& wanted) {
    const std::vector<double> db = CascadeDb(CrossoverFilters(highPass, code, FreqFromIndex(freq)));
    Distance d;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const double diff = db[i] - wanted[i];
        d.worst = std::max(d.worst, std::abs(diff));
        d.squares += diff * diff;
    }
    return d;
}

}  // namespace

std::vector<TextFilter> CrossoverFilters(bool highPass, int slopeCode, double freqHz) {
    std::vector<TextFilter> filters;
    // Off and codes outside the table give an empty list here, before CrossoverStages, which would
    // throw for the latter.
    if (slopeCode <= 0 || slopeCode >= kSlopeCodeCount) return filters;
    // Each stage's K = tan(pi f / fs) as the unit designs it becomes the cookbook's at its own frequency.
    for (const CrossoverStage& stage : CrossoverStages(highPass, slopeCode)) {
        TextFilter f;
        f.frequencyHz = freqHz;
        const double a = stage.coefA;
        const double b = stage.coefB;
        switch (stage.kind) {
            case SectionKind::HighPass1Scaled:
                f.kind = TextFilterKind::HighPass1;
                // The prototype coefficient scales K, which moves the corner on the warped axis.
                // The third-order Bessel has 0.756, so at 1000 Hz its first-order high-pass is
                // written at about 756 Hz and its low-pass at about 1323 Hz.
                f.frequencyHz = ScaleWarped(freqHz, a);
                break;
            case SectionKind::LowPass1Scaled:
                f.kind = TextFilterKind::LowPass1;
                f.frequencyHz = ScaleWarped(freqHz, 1.0 / a);
                break;
            case SectionKind::HighPass2Damped:
            case SectionKind::LowPass2Damped:
                f.kind = highPass ? TextFilterKind::HighPass : TextFilterKind::LowPass;
                // Damping is the reciprocal of Q: the fourth-order Butterworth pairs 0.7654 and
                // 1.8478 become Q 1.307 and 0.541, both at the crossover frequency itself.
                f.q = 1.0 / a;
                break;
            case SectionKind::HighPass2Bessel:
                f.kind = TextFilterKind::HighPass;
                // The pair b·s² + a·s + 1 has its natural frequency at 1/√b and Q √b / a. The
                // third-order Bessel pair (a 0.9996, b 0.4772) gives Q 0.691, with the high-pass
                // at about 691 Hz and the low-pass at about 1448 Hz for a 1000 Hz crossover.
                f.frequencyHz = ScaleWarped(freqHz, std::sqrt(b));
                f.q = std::sqrt(b) / a;
                break;
            case SectionKind::LowPass2Bessel:
                f.kind = TextFilterKind::LowPass;
                f.frequencyHz = ScaleWarped(freqHz, 1.0 / std::sqrt(b));
                f.q = std::sqrt(b) / a;
                break;
            default: continue;  // a stage the slope does not use
        }
        filters.push_back(f);
    }
    return filters;
}

namespace {
const SlopeOrders& OrdersOfSlopes(bool highPass) {
    static const std::array<SlopeOrders, 2> orders = [] {
        std::array<SlopeOrders, 2> o{};
        for (int side = 0; side < 2; ++side) {
            for (int code = 1; code <= kSelectorSlopeCount; ++code) {
                // The order does not depend on the frequency, so 1000 Hz serves merely to get the
                // list of stages.
                const int order = OrderOf(CrossoverFilters(side == 0, code, 1000.0));
                o[static_cast<std::size_t>(side)].byCode[static_cast<std::size_t>(code)] = order;
                o[static_cast<std::size_t>(side)].highest = std::max(o[static_cast<std::size_t>(side)].highest, order);
            }
        }
        return o;
    }();
    return orders[highPass ? 0 : 1];
}
}  // namespace

// Accepts the lines only as a whole. Unlike MapFilter, it gives nothing when the closest slope is
// still too far off, so that MapFilters can try a shorter run.
std::optional<MappedCrossover> MapCrossover(bool highPass, const std::vector<TextFilter>& filters) {
    if (filters.empty()) return std::nullopt;
    // Only a cascade of a slope's order can be that slope: anything else is refused before a
    // response is computed.
    const int order = OrderOf(filters);
    const SlopeOrders& slopes = OrdersOfSlopes(highPass);
    if (order > slopes.highest ||
        std::find(slopes.byCode.begin() + 1, slopes.byCode.end(), order) == slopes.byCode.end())
        return std::nullopt;
    const std::vector<double> wanted = CascadeDb(filters);
    double logSum = 0.0;
    // The geometric mean of the line frequencies, which must be above zero. Bessel stages at 691
    // and 756 Hz start the search near 723 Hz, and it then climbs towards the crossover's own 1000
    // Hz.
    for (const TextFilter& f : filters) logSum += std::log(f.frequencyHz);
    const int start = std::clamp(IndexFromFreq(std::exp(logSum / static_cast<double>(filters.size()))), 0, kMaxFreqIndex);
    std::optional<MappedCrossover> best;
    Distance bestDistance;
    for (int code = 1; code <= kSelectorSlopeCount; ++code) {
        // Several families share an order, so each slope of that order gets its own frequency
        // search and the closest one wins.
        if (slopes.byCode[static_cast<std::size_t>(code)] != order) continue;
        // From the lines' middle frequency, step to the better neighbour while there is one.
        int freq = start;
        Distance d = CrossoverDistance(highPass, code, freq, wanted);
        for (int step = 0; step < kMaxSearchSteps; ++step) {
            int next = freq;
            Distance nextDistance = d;
            for (int df : {-1, 1}) {
                const int f = freq + df;
                if (f < 0 || f > kMaxFreqIndex) continue;
                const Distance candidate = CrossoverDistance(highPass, code, f, wanted);
                if (candidate < nextDistance) {
                    next = f;
                    nextDistance = candidate;
                }
            }
            if (next == freq) break;
            freq = next;
            d = nextDistance;
        }
        // On a tie the lower code stays. Codes 1 and 2 are both a single first-order stage with
        // coefficient 1.0, so one first-order line comes out as code 1.
        if (!best || d < bestDistance) {
            best = MappedCrossover{highPass, filters, code, static_cast<std::uint16_t>(freq), d.worst};
            bestDistance = d;
        }
    }
    if (!best || best->worstDeviationDb > kCrossoverMatchDb) return std::nullopt;
    return best;
}

std::string CrossoverText(const MappedCrossover& x) {
    return std::string(x.highPass ? "high-pass: " : "low-pass: ") + std::string(SlopeSelectorText(x.slopeCode)) +
           " " + FormatFrequencyPlain(FreqFromIndex(x.freq));
}

std::string CrossoverMappingLine(const MappedCrossover& x) {
    std::string lines = x.asked.size() == 1 ? "line " : "lines ";
    std::string asked;
    for (std::size_t i = 0; i < x.asked.size(); ++i) {
        lines += (i ? ", " : "") + std::to_string(x.asked[i].line);
        asked += (i ? " + " : "") + AskedText(x.asked[i]);
    }
    return lines + ": " + asked + " -> " + CrossoverText(x) + " (" + Fixed(x.worstDeviationDb, 2) + " dB off at most)";
}

std::string BandText(const PeqBand& band) {
    std::string text = std::string(EqTypeName(band.type)) + " " + FormatFrequencyPlain(FreqFromIndex(band.freq));
    if (HasGain(band.type)) text += " " + FormatEqGain(band.gain);
    return text + " Q " + QIndexText(band.q);
}

std::string AskedText(const TextFilter& f) {
    std::string asked = FilterTypeWord(f) + " " + Fixed(f.frequencyHz, 2) + " Hz";
    if (f.kind == TextFilterKind::Peak || f.kind == TextFilterKind::LowShelf || f.kind == TextFilterKind::HighShelf)
        asked += " " + SignedFixed(f.gainDb, 2) + " dB";
    // Q and slope appear only when the file gave them; the defaults CookbookBiquad falls back on
    // are not shown as if they had been asked for.
    if (f.q) asked += " Q " + Fixed(*f.q, 3);
    if (f.slopeDb) asked += " slope " + Fixed(*f.slopeDb, 1) + " dB";
    return asked;
}

// Makes the file-local rule available to other code, so that the numbering of EqType is relied on
// in one place.
bool BandHasGain(int type) { return HasGain(type); }

std::string MappingLine(const MappedFilter& m, int bandNumber) {
    return "line " + std::to_string(m.asked.line) + ": " + AskedText(m.asked) + " -> band " +
           std::to_string(bandNumber) + ": " + BandText(m.band) + " (" + Fixed(m.worstDeviationDb, 2) +
           " dB off at most)";
}

// Bit b of the mask drops band b. Bands that leave the magnitude unchanged are dropped too, so the
// list can be shorter than seven and its positions are not band numbers.
std::vector<TextFilter> FiltersOfBands(const std::array<PeqBand, 7>& bands, std::uint16_t bypassMask) {
    std::vector<TextFilter> filters;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const PeqBand& band = bands[b];
        if ((bypassMask >> b) & 1) continue;
        if (band.type == static_cast<int>(EqType::Allpass1)) continue;  // changes no magnitude
        const double gain = GainFromCode(band.gain);
        if (HasGain(band.type) && band.gain == kEqGainZeroCode) continue;  // flat
        // The inverse of StartBand: the cookbook filter with the band's response.
        const double A = std::pow(10.0, std::abs(gain) / 40.0);
        TextFilter f;
        f.line = 0;
        f.gainDb = HasGain(band.type) ? gain : 0.0;
        f.frequencyHz = FreqFromIndex(band.freq);
        f.q = QFromIndex(band.q);
        switch (static_cast<EqType>(band.type)) {
            // Undoes the scaling in StartBand: a stored Q of 2 at 12 dB is written as 2 / 1.995,
            // about 1.003.
            case EqType::Peak: f.kind = TextFilterKind::Peak, *f.q /= A; break;
            case EqType::LowShelf:
                f.kind = TextFilterKind::LowShelf;
                f.frequencyHz = ScaleWarped(f.frequencyHz, std::sqrt(A));
                break;
            case EqType::HighShelf:
                f.kind = TextFilterKind::HighShelf;
                f.frequencyHz = ScaleWarped(f.frequencyHz, 1.0 / std::sqrt(A));
                break;
            case EqType::LowPass: f.kind = TextFilterKind::LowPass; break;
            case EqType::HighPass: f.kind = TextFilterKind::HighPass; break;
            default: f.kind = TextFilterKind::AllPass; break;
        }
        filters.push_back(f);
    }
    return filters;
}

// Does not look at `refusal`, so check it first: a refused mapping would still pass an empty band
// list to SetOutputBands. A side without a mapped crossover is left as it is.
void ApplyFilterMapping(ParameterOperations& operations, int channel, const FilterMapping& mapping) {
    // Stays open until the function returns, so the bands and both crossover filters are set
    // within the same edit scope.
    ParameterOperations::EditScope edit(operations);
    std::vector<PeqBand> bands;
    for (const MappedFilter& m : mapping.bands) bands.push_back(m.band);
    operations.SetOutputBands(channel, bands);
    if (mapping.highPass)
        operations.SetHighPass(channel, mapping.highPass->freq, static_cast<std::uint8_t>(mapping.highPass->slopeCode));
    if (mapping.lowPass)
        operations.SetLowPass(channel, mapping.lowPass->freq, static_cast<std::uint8_t>(mapping.lowPass->slopeCode));
}

std::array<PeqBand, kBands> BandsOf(const PresetRecord& record, int channel) {
    std::array<PeqBand, kBands> bands{};
    for (int b = 0; b < kBands; ++b) bands[static_cast<std::size_t>(b)] = record.Band(channel, b);
    return bands;
}

std::vector<TextFilter> FiltersOfOutput(const PresetRecord& record, int channel) {
    // Bands come first and crossover filters last, the order MapFilters expects when it looks for
    // crossovers at the end of each side. The bypass mask applies to the bands only; a crossover
    // that is off adds no lines.
    std::vector<TextFilter> filters = FiltersOfBands(BandsOf(record, channel), record.PeqBypassMask(channel));
    const Crossover x = record.GetCrossover(channel);
    for (auto [highPass, code, freq] : {std::tuple{true, x.highPassType, x.highPassFreq},
                                        std::tuple{false, x.lowPassType, x.lowPassFreq}}) {
        for (const TextFilter& f : CrossoverFilters(highPass, code, FreqFromIndex(freq))) filters.push_back(f);
    }
    return filters;
}

}  // namespace korvade::response
