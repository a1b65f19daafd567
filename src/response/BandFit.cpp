#include "response/BandFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "model/BandRules.h"
#include "model/FrequencyScales.h"
#include "response/FilterMapping.h"
#include "response/OutputFilters.h"
#include "response/Plot.h"

namespace korvade::response {

namespace {

// Every few grid points: about 50 per octave, enough for the narrowest band's shape.
constexpr int kGridStep = 5;
constexpr int kMaxSweeps = 60;
// The most a band the fit does not need may add to the RMS difference and keep its setting.
constexpr double kUnneededBandCostDb = 0.01;
// A fitted band must lower the RMS difference by this much, or it is left flat for the user.
constexpr double kLeastWorthDb = 0.1;
// Of two fitted bands closer than a third of an octave (ten frequency steps), the one that does less
// must lower the RMS difference by this much: two markers on one mode are kept only for a real gain.
constexpr int kCloseSteps = 10;
constexpr double kCloseWorthDb = 0.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Points {
    std::vector<double> hz;
    std::vector<HalfAnglePoint> at;
    std::vector<double> wanted;  // target - base: what the bands together should add
};

Points PointsOf(const FitRequest& r) {
    Points p;
    const Curve& gridHz = Grid().hz;
    for (int i = 0; i < kGridSize; i += kGridStep) {
        const auto k = static_cast<std::size_t>(i);
        const double hz = gridHz[k];
        if (hz < r.lowHz || hz > r.highHz || std::isnan(r.base[k]) || std::isnan(r.target[k])) continue;
        p.hz.push_back(hz);
        p.at.push_back(Grid().halfAngle[k]);
        p.wanted.push_back(r.target[k] - r.base[k]);
    }
    if (p.hz.size() < 2) throw std::invalid_argument("the range holds no measured points to fit");
    return p;
}

bool IsFlat(const PeqBand& band) { return band.type <= 2 && band.gain == kEqGainZeroCode; }

// One band's response at the points (zero for a flat band).
std::vector<double> BandCurve(const PeqBand& band, const Points& p) {
    std::vector<double> curve(p.hz.size(), 0.0);
    if (IsFlat(band)) return curve;
    const BiquadCoefficients c = BandCoefficients(band);
    for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = MagnitudeDbAt(c, p.at[i]);
    return curve;
}

struct Score {
    double rms = 0.0;
    double worst = 0.0;
};

// How far the bands' sum lies from what is wanted, with `replaced` standing in for `curves[skip]`.
Score ScoreOf(const Points& p, const std::vector<std::vector<double>>& curves, std::size_t skip,
              const std::vector<double>* replaced) {
    Score s;
    double squares = 0.0;
    for (std::size_t i = 0; i < p.hz.size(); ++i) {
        double sum = 0.0;
        for (std::size_t b = 0; b < curves.size(); ++b) sum += b == skip && replaced ? (*replaced)[i] : curves[b][i];
        const double diff = sum - p.wanted[i];
        squares += diff * diff;
        s.worst = std::max(s.worst, std::abs(diff));
    }
    s.rms = std::sqrt(squares / static_cast<double>(p.hz.size()));
    return s;
}

// The gain codes a peak at frequency index `freq` may take.
std::pair<int, int> GainCodes(const FitLimits& limits, int freq) {
    const double boost = FreqFromIndex(freq) < limits.splitHz ? limits.maxBoostLowDb : limits.maxBoostHighDb;
    const int low = std::max(0, kEqGainZeroCode - static_cast<int>(std::floor(limits.maxCutDb * 10.0 + 1e-9)));
    const int high = std::min(kMaxEqGainCode, kEqGainZeroCode + static_cast<int>(std::floor(boost * 10.0 + 1e-9)));
    return {low, std::max(low, high)};
}

bool Better(const Score& a, const Score& b) { return a.rms < b.rms - 1e-12; }

// The best of the settings tried for band `b`, against the score to beat; `curve` stays empty until
// a setting beats it.
struct BestBand {
    PeqBand band;
    Score score;
    std::vector<double> curve;

    void Try(const PeqBand& candidate, const Points& p, const std::vector<std::vector<double>>& curves,
             std::size_t b) {
        std::vector<double> candidateCurve = BandCurve(candidate, p);
        const Score s = ScoreOf(p, curves, b, &candidateCurve);
        if (Better(s, score)) {
            score = s;
            band = candidate;
            curve = std::move(candidateCurve);
        }
    }
};

// Every placed band of `bands` (whose curves and score are given) moves a step in frequency, Q or gain
// while that lowers the difference.
void StepSearch(const FitRequest& request, const Points& p, std::array<PeqBand, kBands>& bands,
                std::vector<std::vector<double>>& curves, Score& score) {
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool moved = false;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if (!((request.movable >> b) & 1) || IsFlat(bands[b])) continue;
            BestBand best{bands[b], score, {}};
            const int type = bands[b].type;
            const int gainSteps = BandHasGain(type) ? 1 : 0;
            for (int df = -1; df <= 1; ++df) {
                for (int dq = -1; dq <= 1; ++dq) {
                    for (int dg = -gainSteps; dg <= gainSteps; ++dg) {
                        if (df == 0 && dq == 0 && dg == 0) continue;
                        const int f = bands[b].freq + df, q = bands[b].q + dq, g = bands[b].gain + dg;
                        if (f < 0 || f > kMaxFreqIndex || q < 0 || q > std::min(kMaxQIndex, MaxBandQ(type))) continue;
                        const auto [lowCode, highCode] = GainCodes(request.limits, f);
                        if (gainSteps && (g < lowCode || g > highCode)) continue;
                        best.Try(PeqBand{static_cast<std::uint16_t>(g), static_cast<std::uint16_t>(f),
                                         static_cast<std::uint8_t>(q), static_cast<std::uint8_t>(type)},
                                 p, curves, b);
                    }
                }
            }
            if (!best.curve.empty()) {
                bands[b] = best.band;
                curves[b] = std::move(best.curve);
                score = best.score;
                moved = true;
            }
        }
        if (!moved) break;
    }
}

// How much the RMS difference grows when band `b` is flat and the others stay.
double Worth(const Points& p, const std::vector<std::vector<double>>& curves, std::size_t b, const Score& score) {
    const std::vector<double> flat(p.hz.size(), 0.0);
    return ScoreOf(p, curves, b, &flat).rms - score.rms;
}

// Leaves flat, one at a time, the movable band that does too little (below kLeastWorthDb, or below
// kCloseWorthDb while another band lies within a third of an octave of it), the least worth first;
// the others are searched again after each. A band left flat goes back to its start's frequency and Q.
void FreeBandsThatDoTooLittle(const FitRequest& request, const Points& p, std::array<PeqBand, kBands>& bands,
                              std::vector<std::vector<double>>& curves, Score& score) {
    for (;;) {
        std::array<double, kBands> worth;
        worth.fill(std::numeric_limits<double>::infinity());
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if ((request.movable >> b) & 1 && !IsFlat(bands[b])) worth[b] = Worth(p, curves, b, score);
        }
        std::size_t freed = bands.size();
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t b = 0; b < bands.size(); ++b) {
            bool crowded = false;
            for (std::size_t other = 0; other < bands.size(); ++other) {
                // Only fitted bands crowd each other; worth is infinite for the others.
                if (other == b || std::isinf(worth[other]) || worth[other] < worth[b]) continue;
                if (std::abs(bands[other].freq - bands[b].freq) < kCloseSteps) crowded = true;
            }
            const double needed = crowded ? kCloseWorthDb : kLeastWorthDb;
            if (worth[b] < needed && worth[b] < least) {
                least = worth[b];
                freed = b;
            }
        }
        if (freed == bands.size()) return;
        bands[freed] = PeqBand{static_cast<std::uint16_t>(kEqGainZeroCode), request.start[freed].freq,
                               request.start[freed].q, 0};
        curves[freed].assign(p.hz.size(), 0.0);
        score = ScoreOf(p, curves, curves.size(), nullptr);
        StepSearch(request, p, bands, curves, score);
    }
}

}  // namespace

FitResult FitBands(const FitRequest& request) {
    const Points p = PointsOf(request);
    FitResult result;
    result.points = static_cast<int>(p.hz.size());
    std::array<PeqBand, kBands> bands = request.start;
    std::vector<std::vector<double>> curves;
    for (const PeqBand& band : bands) curves.push_back(BandCurve(band, p));
    const Score before = ScoreOf(p, curves, curves.size(), nullptr);
    const std::vector<std::vector<double>> startCurves = curves;
    result.rmsBeforeDb = before.rms;
    result.worstBeforeDb = before.worst;

    // The movable bands start flat, and are placed one by one on the largest remaining difference.
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (!((request.movable >> b) & 1)) continue;
        bands[b] = PeqBand{static_cast<std::uint16_t>(kEqGainZeroCode), bands[b].freq, bands[b].q, 0};
        curves[b].assign(p.hz.size(), 0.0);
    }
    Score score = ScoreOf(p, curves, curves.size(), nullptr);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (!((request.movable >> b) & 1)) continue;
        // The point where the bands miss most in a direction the limits allow.
        std::size_t at = p.hz.size();
        double largest = 0.0;
        for (std::size_t i = 0; i < p.hz.size(); ++i) {
            double sum = 0.0;
            for (const auto& curve : curves) sum += curve[i];
            const double missing = p.wanted[i] - sum;  // > 0: a boost is wanted
            const int freq = std::clamp(IndexFromFreq(p.hz[i]), 0, kMaxFreqIndex);
            const auto [lowCode, highCode] = GainCodes(request.limits, freq);
            const bool allowed = missing > 0 ? highCode > kEqGainZeroCode : lowCode < kEqGainZeroCode;
            if (allowed && std::abs(missing) > largest) {
                largest = std::abs(missing);
                at = i;
            }
        }
        if (at == p.hz.size() || largest < 0.05) break;
        double sum = 0.0;
        for (const auto& curve : curves) sum += curve[at];
        PeqBand band;
        band.type = 0;
        band.freq = static_cast<std::uint16_t>(std::clamp(IndexFromFreq(p.hz[at]), 0, kMaxFreqIndex));
        const auto [lowCode, highCode] = GainCodes(request.limits, band.freq);
        band.gain = static_cast<std::uint16_t>(std::clamp(CodeFromGain(p.wanted[at] - sum), lowCode, highCode));
        // The Q that fits best with that frequency and gain.
        BestBand best{bands[b], score, {}};
        for (int q = 0; q <= kMaxQIndex; ++q) {
            band.q = static_cast<std::uint8_t>(q);
            best.Try(band, p, curves, b);
        }
        if (best.curve.empty()) break;  // nothing more a band can take away
        bands[b] = best.band;
        curves[b] = std::move(best.curve);
        score = best.score;
    }

    StepSearch(request, p, bands, curves, score);
    FreeBandsThatDoTooLittle(request, p, bands, curves, score);

    result.bands = bands;
    Score after = ScoreOf(p, curves, curves.size(), nullptr);
    // The bands there were may already lie nearer than the placement found: they get the step search
    // too (those within the limits), and the better of the two stands.
    std::array<PeqBand, kBands> kept = request.start;
    std::vector<std::vector<double>> keptCurves = startCurves;
    bool keptWithinLimits = true;
    for (std::size_t b = 0; b < kept.size(); ++b) {
        if (!((request.movable >> b) & 1) || !BandHasGain(kept[b].type)) continue;
        const auto [lowCode, highCode] = GainCodes(request.limits, kept[b].freq);
        if (kept[b].gain < lowCode || kept[b].gain > highCode) keptWithinLimits = false;
    }
    if (keptWithinLimits) {
        Score keptScore = before;
        StepSearch(request, p, kept, keptCurves, keptScore);
        FreeBandsThatDoTooLittle(request, p, kept, keptCurves, keptScore);
        if (Better(keptScore, after)) {
            result.bands = kept;
            after = keptScore;
        }
    }
    if (!(after.rms < before.rms)) {
        // Nothing better than the bands there were: they stay.
        result.bands = request.start;
        after = before;
    } else {
        // A band the fit left flat that did something before (outside the range, most likely) keeps
        // what it did, as long as that costs the fit next to nothing.
        std::vector<std::vector<double>> finalCurves;
        for (const PeqBand& band : result.bands) finalCurves.push_back(BandCurve(band, p));
        for (std::size_t b = 0; b < result.bands.size(); ++b) {
            if (!IsFlat(result.bands[b]) || IsFlat(request.start[b])) continue;
            std::vector<double> startCurve = startCurves[b];
            const Score restored = ScoreOf(p, finalCurves, b, &startCurve);
            if (restored.rms <= after.rms + kUnneededBandCostDb) {
                result.bands[b] = request.start[b];
                finalCurves[b] = std::move(startCurve);
                after = restored;
            }
        }
    }
    result.rmsAfterDb = after.rms;
    result.worstAfterDb = after.worst;
    return result;
}

double MedianLevel(const Curve& curve, double lowHz, double highHz) {
    const Curve& gridHz = Grid().hz;
    std::vector<double> levels;
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (gridHz[k] < lowHz || gridHz[k] > highHz || std::isnan(curve[k])) continue;
        levels.push_back(curve[k]);
    }
    if (levels.empty()) return kNaN;
    // The level most of the range has, which a few peaks and dips do not move.
    const auto middleLevel = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
    std::nth_element(levels.begin(), middleLevel, levels.end());
    return *middleLevel;
}

Curve TiltedTarget(const Curve& measured, double lowHz, double highHz, double tiltDbPerOctave) {
    const Curve& gridHz = Grid().hz;
    Curve target;
    target.fill(kNaN);
    const double level = MedianLevel(measured, lowHz, highHz);
    if (std::isnan(level)) return target;
    const double middle = std::sqrt(lowHz * highHz);
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!std::isnan(measured[k])) target[k] = level + tiltDbPerOctave * std::log2(gridHz[k] / middle);
    }
    return target;
}

Curve LevelledTarget(const Curve& target, const Curve& measured, double lowHz, double highHz) {
    const double shift = MedianLevel(measured, lowHz, highHz) - MedianLevel(target, lowHz, highHz);
    Curve levelled = target;
    if (std::isnan(shift)) return levelled;
    for (double& value : levelled) value += shift;
    return levelled;
}

namespace {
Curve MagnitudeOf(const PresetRecord& record, int channel) {
    Plot plot;
    RecomputeOutput(plot, OutputFiltersOf(record, channel));
    return plot.section(Plot::kTotalSection).response();
}
}  // namespace

Curve CrossoverResponse(const PresetRecord& record, int channel) {
    PresetRecord flat = record;
    flat.SetPeqBypassMask(channel, static_cast<std::uint16_t>(flat.PeqBypassMask(channel) | 0x7F));
    return MagnitudeOf(flat, channel);
}

Curve ResponseWithBands(const PresetRecord& record, int channel, const std::array<PeqBand, kBands>& bands) {
    PresetRecord changed = record;
    for (int b = 0; b < kBands; ++b) changed.SetBand(channel, b, bands[static_cast<std::size_t>(b)]);
    changed.SetPeqBypassMask(channel, static_cast<std::uint16_t>(changed.PeqBypassMask(channel) & ~0x7Fu));
    return MagnitudeOf(changed, channel);
}

FitRequest OutputFitRequest(const Curve& measured, const Curve& target, const PresetRecord& record, int channel) {
    FitRequest request;
    const Curve crossovers = CrossoverResponse(record, channel);
    for (std::size_t i = 0; i < crossovers.size(); ++i) {
        request.base[i] = measured[i] + crossovers[i];
        request.target[i] = target[i] + crossovers[i];
    }
    request.start = BandsOf(record, channel);
    // A bypassed band does nothing now and is set (not bypassed) with the others: it starts flat.
    for (std::size_t b = 0; b < request.start.size(); ++b) {
        if ((record.PeqBypassMask(channel) >> b) & 1u) request.start[b] = PeqBand{kEqGainZeroCode, request.start[b].freq, request.start[b].q, 0};
    }
    return request;
}

}  // namespace korvade::response
