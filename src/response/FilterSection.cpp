#include "response/FilterSection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

#if defined(__GNUC__) && defined(__x86_64__)
#define KORVADE_RESPONSE_X86_VARIANTS 1
#else
#define KORVADE_RESPONSE_X86_VARIANTS 0
#endif

namespace korvade::response {

namespace {

// The complex sums of one point, accumulated term by term:
// N = b0 + b1·e^(−jω) + b2·e^(−j2ω), Dn = 1 + a1·e^(−jω) + a2·e^(−j2ω).
struct PointSums {
    double nRe, nIm, dRe, dIm;
};

[[gnu::always_inline]] inline PointSums Accumulate(const BiquadCoefficients& c, const UnitCirclePoint& z) {
    const double cos1 = z.cosOmega;
    const double sin1 = z.sinOmega;
    const double cos2 = z.cos2Omega;
    const double sin2 = z.sin2Omega;
    double nRe = c.b0;
    double nIm = 0.0;
    nRe += c.b1 * cos1;
    nIm += c.b1 * sin1;
    nRe += c.b2 * cos2;
    nIm += c.b2 * sin2;
    double dRe = 1.0;
    double dIm = 0.0;
    dRe += c.a1 * cos1;
    dIm += c.a1 * sin1;
    dRe += c.a2 * cos2;
    dIm += c.a2 * sin2;
    return {nRe, nIm, dRe, dIm};
}

// |Dn| / |N|; the magnitude in dB is −20 × log10 of it.
[[gnu::always_inline]] inline double MagnitudeRatio(const PointSums& p) {
    return std::sqrt(p.dRe * p.dRe + p.dIm * p.dIm) / std::sqrt(p.nRe * p.nRe + p.nIm * p.nIm);
}

inline double MagnitudeDb(double ratio) {
    return -20.0 * std::log10(ratio);
}

// The phase of H = N / Dn is the negative of atan of this.
[[gnu::always_inline]] inline double PhaseArgument(const PointSums& p) {
    return (p.dIm * p.nRe - p.dRe * p.nIm) / (p.dRe * p.nRe + p.dIm * p.nIm);
}

inline double RawPhase(double argument) {
    return -std::atan(argument) * kPhaseUnitsPerRadian;
}

// The single-argument arctangent only sees the phase modulo half a turn; each kind moves it by half
// a turn into the range its transfer function covers.
inline double CorrectPhase(double value, SectionKind kind, double gain, double freq, double hz) {
    switch (kind) {
        case SectionKind::HighPass2:
        case SectionKind::HighPass2Damped:
        case SectionKind::HighPass2Bessel:
        case SectionKind::AllPass1:
            if (value < 0) value += kPhaseHalfTurn;
            break;
        case SectionKind::LowPass2:
        case SectionKind::LowPass2Damped:
        case SectionKind::LowPass2Bessel:
            if (value > 0) value -= kPhaseHalfTurn;
            break;
        case SectionKind::AllPass2:
            if (value > 0) value -= kPhaseHalfTurn;
            if (hz > freq) value += kPhaseHalfTurn;
            break;
        case SectionKind::LowShelf:
            if (gain > 0 && value > 0) value -= kPhaseHalfTurn;
            if (gain < 0 && value < 0) value += kPhaseHalfTurn;
            break;
        case SectionKind::HighShelf:
            if (gain > 0 && value < 0) value += kPhaseHalfTurn;
            if (gain < 0 && value > 0) value -= kPhaseHalfTurn;
            break;
        default:
            break;
    }
    return value;
}

// Whether the formula gives −0.0 at every point, in both modes: when the numerator and the denominator
// are the same polynomial (Flat, a peak or shelf at 0 dB), N and Dn are the same sums, so wherever
// |Dn|² is finite and nonzero the magnitude is −20 × log10(1) = −0.0 and the phase quotient is
// (p − p) / |Dn|² = +0, giving −atan(+0) × g = −0.0 (which no phase correction moves, except the
// second-order all-pass rule, whose polynomials never coincide anyway).
bool IsFlatEverywhere(const BiquadCoefficients& c) {
    if (!(c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2)) return false;
    const FrequencyGrid& grid = Grid();
    bool regular = true;
    for (int i = 0; i < kGridSize; ++i) {
        const PointSums p = Accumulate(c, grid.unitCircle[i]);
        const double squared = p.dRe * p.dRe + p.dIm * p.dIm;
        regular &= squared > 0.0 && squared <= std::numeric_limits<double>::max();
    }
    return regular;
}

// The per-point arithmetic of both modes before the logarithm or the arctangent: |Dn| / |N| or the
// phase quotient at every grid point. Plain IEEE operations only (+, −, ×, ÷, sqrt, each correctly
// rounded, and no fused multiply-add), so every vector width gives the bits of the scalar formula.
template <bool kPhase>
[[gnu::always_inline]] inline void PointLoop(const BiquadCoefficients& c, const UnitCirclePoint* __restrict z,
                                             double* __restrict out) {
    for (int i = 0; i < kGridSize; ++i) {
        const PointSums p = Accumulate(c, z[i]);
        out[i] = kPhase ? PhaseArgument(p) : MagnitudeRatio(p);
    }
}

using PointLoopFunction = void (*)(const BiquadCoefficients&, const UnitCirclePoint*, double*);

template <bool kPhase>
void PointLoopBaseline(const BiquadCoefficients& c, const UnitCirclePoint* z, double* out) {
    PointLoop<kPhase>(c, z, out);
}

#if KORVADE_RESPONSE_X86_VARIANTS
// The same loop compiled for wider vectors; picked at run time when the processor has them.
template <bool kPhase>
[[gnu::target("avx2")]] void PointLoopAvx2(const BiquadCoefficients& c, const UnitCirclePoint* z, double* out) {
    PointLoop<kPhase>(c, z, out);
}

template <bool kPhase>
[[gnu::target("avx512f,prefer-vector-width=512")]] void PointLoopAvx512(const BiquadCoefficients& c,
                                                                       const UnitCirclePoint* z, double* out) {
    PointLoop<kPhase>(c, z, out);
}
#endif

// out = parts[0] + parts[1] + … point by point, added in that order (the bits of the plain sum);
// one pass per part, which vectorises (a loop over the parts inside the loop over the points does not).
[[gnu::always_inline]] inline void SumLoop(const double* const* parts, int count, double* __restrict out) {
    const double* __restrict first = parts[0];
    for (int i = 0; i < kGridSize; ++i) out[i] = first[i];
    for (int k = 1; k < count; ++k) {
        const double* __restrict part = parts[k];
        for (int i = 0; i < kGridSize; ++i) out[i] += part[i];
    }
}

using SumLoopFunction = void (*)(const double* const*, int, double*);

void SumLoopBaseline(const double* const* parts, int count, double* out) {
    SumLoop(parts, count, out);
}

#if KORVADE_RESPONSE_X86_VARIANTS
[[gnu::target("avx2")]] void SumLoopAvx2(const double* const* parts, int count, double* out) {
    SumLoop(parts, count, out);
}

[[gnu::target("avx512f,prefer-vector-width=512")]] void SumLoopAvx512(const double* const* parts, int count,
                                                                     double* out) {
    SumLoop(parts, count, out);
}
#endif

bool Supported(VectorWidth width) {
#if KORVADE_RESPONSE_X86_VARIANTS
    __builtin_cpu_init();  // a section built during static initialisation may ask before libgcc did
    switch (width) {
        case VectorWidth::Baseline:
            return true;
        case VectorWidth::Avx2:
            return __builtin_cpu_supports("avx2") != 0;
        case VectorWidth::Avx512:
            return __builtin_cpu_supports("avx512f") != 0;
    }
    return false;
#else
    return width == VectorWidth::Baseline;
#endif
}

VectorWidth Widest() {
    for (VectorWidth width : {VectorWidth::Avx512, VectorWidth::Avx2}) {
        if (Supported(width)) return width;
    }
    return VectorWidth::Baseline;
}

std::atomic<VectorWidth>& SelectedWidth() {
    static std::atomic<VectorWidth> selected{Widest()};
    return selected;
}

template <bool kPhase>
PointLoopFunction SelectedPointLoop() {
#if KORVADE_RESPONSE_X86_VARIANTS
    switch (SelectedWidth().load(std::memory_order_relaxed)) {
        case VectorWidth::Avx512:
            return PointLoopAvx512<kPhase>;
        case VectorWidth::Avx2:
            return PointLoopAvx2<kPhase>;
        case VectorWidth::Baseline:
            break;
    }
#endif
    return PointLoopBaseline<kPhase>;
}

SumLoopFunction SelectedSumLoop() {
#if KORVADE_RESPONSE_X86_VARIANTS
    switch (SelectedWidth().load(std::memory_order_relaxed)) {
        case VectorWidth::Avx512:
            return SumLoopAvx512;
        case VectorWidth::Avx2:
            return SumLoopAvx2;
        case VectorWidth::Baseline:
            break;
    }
#endif
    return SumLoopBaseline;
}

// Magnitude mode: the ratios in the vectorised loop, then the logarithm in a loop of its own.
void EvaluateMagnitude(const BiquadCoefficients& c, Curve& out) {
    SelectedPointLoop<false>()(c, Grid().unitCircle.data(), out.data());
    for (double& value : out) value = MagnitudeDb(value);
}

// Phase mode: the quotients in the vectorised loop, then the arctangent and the kind's correction.
void EvaluatePhase(const BiquadCoefficients& c, SectionKind kind, double gain, double freq, Curve& out) {
    const FrequencyGrid& grid = Grid();
    SelectedPointLoop<true>()(c, grid.unitCircle.data(), out.data());
    for (int i = 0; i < kGridSize; ++i) out[i] = CorrectPhase(RawPhase(out[i]), kind, gain, freq, grid.hzFromOmega[i]);
}

}  // namespace

BiquadCoefficients DesignBiquad(const FilterSection& section) {
    return DesignBiquad(section.kind(), section.gain(), section.freq(), section.q(), section.coefA(), section.coefB());
}

BiquadCoefficients DesignBiquad(SectionKind kind, double gain, double freq, double q, double coefA, double coefB) {
    const double K = std::tan(std::numbers::pi * freq / kSampleRateHz);
    const double V = std::pow(10.0, std::fabs(gain) / 20.0);
    const bool boost = gain >= 0;  // gain 0 takes this branch, which gives H = 1
    BiquadCoefficients c;
    switch (kind) {
        case SectionKind::Peaking:
            if (boost) {
                const double D = 1.0 + K / q + K * K;
                c.b0 = (1.0 + V * K / q + K * K) / D;
                c.b1 = 2.0 * (K * K - 1.0) / D;
                c.b2 = (1.0 - V * K / q + K * K) / D;
                c.a1 = c.b1;
                c.a2 = (1.0 - K / q + K * K) / D;
            } else {
                const double D = 1.0 + V * K / q + K * K;
                c.b0 = (1.0 + K / q + K * K) / D;
                c.b1 = 2.0 * (K * K - 1.0) / D;
                c.b2 = (1.0 - K / q + K * K) / D;
                c.a1 = c.b1;
                c.a2 = (1.0 - V * K / q + K * K) / D;
            }
            break;
        case SectionKind::LowShelf:
            if (boost) {
                const double D = 1.0 + K / q + K * K;
                c.b0 = (1.0 + std::sqrt(V) * K / q + V * K * K) / D;
                c.b1 = 2.0 * (V * K * K - 1.0) / D;
                c.b2 = (1.0 - std::sqrt(V) * K / q + V * K * K) / D;
                c.a1 = 2.0 * (K * K - 1.0) / D;
                c.a2 = (1.0 - K / q + K * K) / D;
            } else {
                const double D = 1.0 + std::sqrt(V) * K / q + V * K * K;
                c.b0 = (1.0 + K / q + K * K) / D;
                c.b1 = 2.0 * (K * K - 1.0) / D;
                c.b2 = (1.0 - K / q + K * K) / D;
                c.a1 = 2.0 * (V * K * K - 1.0) / D;
                c.a2 = (1.0 - std::sqrt(V) * K / q + V * K * K) / D;
            }
            break;
        case SectionKind::HighShelf:
            if (boost) {
                const double D = 1.0 + K / q + K * K;
                c.b0 = (V + std::sqrt(V) * K / q + K * K) / D;
                c.b1 = 2.0 * (K * K - V) / D;
                c.b2 = (V - std::sqrt(V) * K / q + K * K) / D;
                c.a1 = 2.0 * (K * K - 1.0) / D;
                c.a2 = (1.0 - K / q + K * K) / D;
            } else {
                // Unity gain at DC, 1/V at the Nyquist frequency.
                const double D1 = V + std::sqrt(V) * K / q + K * K;
                const double D2 = 1.0 + K / (std::sqrt(V) * q) + K * K / V;
                c.b0 = (1.0 + K / q + K * K) / D1;
                c.b1 = 2.0 * (K * K - 1.0) / D1;
                c.b2 = (1.0 - K / q + K * K) / D1;
                c.a1 = 2.0 * (K * K / V - 1.0) / D2;
                c.a2 = (1.0 - K / (std::sqrt(V) * q) + K * K / V) / D2;
            }
            break;
        case SectionKind::HighPass2: {
            const double D = 1.0 + K / q + K * K;
            c.b0 = 1.0 / D;
            c.b1 = -2.0 / D;
            c.b2 = 1.0 / D;
            c.a1 = 2.0 * (K * K - 1.0) / D;
            c.a2 = (1.0 - K / q + K * K) / D;
            break;
        }
        case SectionKind::LowPass2: {
            const double D = 1.0 + K / q + K * K;
            c.b0 = K * K / D;
            c.b1 = 2.0 * K * K / D;
            c.b2 = K * K / D;
            c.a1 = 2.0 * (K * K - 1.0) / D;
            c.a2 = (1.0 - K / q + K * K) / D;
            break;
        }
        case SectionKind::AllPass1: {
            // Gain −1 at DC, +1 at the Nyquist frequency.
            const double ap = (1.0 - K) / (1.0 + K);
            c.b0 = ap;
            c.b1 = -1.0;
            c.b2 = 0.0;
            c.a1 = -ap;
            c.a2 = 0.0;
            break;
        }
        case SectionKind::AllPass2: {
            const double D = 1.0 + K / q + K * K;
            c.b0 = (1.0 - K / q + K * K) / D;
            c.b1 = 2.0 * (K * K - 1.0) / D;
            c.b2 = 1.0;
            c.a1 = c.b1;
            c.a2 = c.b0;
            break;
        }
        case SectionKind::LowPass1Scaled: {
            const double k = K / coefA;
            c.b0 = k / (k + 1.0);
            c.b1 = c.b0;
            c.b2 = 0.0;
            c.a1 = (k - 1.0) / (k + 1.0);
            c.a2 = 0.0;
            break;
        }
        case SectionKind::HighPass1Scaled: {
            const double D = coefA * K + 1.0;
            c.b0 = 1.0 / D;
            c.b1 = -1.0 / D;
            c.b2 = 0.0;
            c.a1 = (coefA * K - 1.0) / D;
            c.a2 = 0.0;
            break;
        }
        case SectionKind::LowPass2Damped: {
            const double D = K * K + coefA * K + 1.0;
            c.b0 = K * K / D;
            c.b1 = 2.0 * K * K / D;
            c.b2 = c.b0;
            c.a1 = 2.0 * (K * K - 1.0) / D;
            c.a2 = (K * K - coefA * K + 1.0) / D;
            break;
        }
        case SectionKind::HighPass2Damped: {
            const double D = K * K + coefA * K + 1.0;
            c.b0 = 1.0 / D;
            c.b1 = -2.0 / D;
            c.b2 = c.b0;
            c.a1 = 2.0 * (K * K - 1.0) / D;
            c.a2 = (K * K - coefA * K + 1.0) / D;
            break;
        }
        case SectionKind::LowPass2Bessel: {
            const double u = K * K / coefB;
            const double v = K * coefA / coefB;
            const double D = u + v + 1.0;
            c.b0 = u / D;
            c.b1 = 2.0 * u / D;
            c.b2 = c.b0;
            c.a1 = 2.0 * (u - 1.0) / D;
            c.a2 = (u - v + 1.0) / D;
            break;
        }
        case SectionKind::HighPass2Bessel: {
            const double u = coefB * K * K;
            const double v = coefA * K;
            const double D = u + v + 1.0;
            c.b0 = 1.0 / D;
            c.b1 = -2.0 / D;
            c.b2 = c.b0;
            c.a1 = 2.0 * (u - 1.0) / D;
            c.a2 = (u - v + 1.0) / D;
            break;
        }
        case SectionKind::Flat:
        default:
            break;  // b0 = 1, all others 0
    }
    return c;
}

FilterSection::FilterSection() {
    SetSection(*this, 0.0, 1000.0, 0.4, SectionKind::HighShelf);
}

void FilterSection::StoreParameters(double gain, double freq, double q, SectionKind kind, float coefA, float coefB) {
    coefA_ = coefA;
    coefB_ = coefB;
    kind_ = kind;
    freq_ = freq;
    gain_ = gain;
    q_ = q;
}

void SetSection(FilterSection& section, double gain, double freq, double q, SectionKind kind, float coefA,
                float coefB) {
    section.StoreParameters(gain, freq, q, kind, coefA, coefB);
    EvaluateSection(section);
}

void SetSection(FilterSection& section, double gain, double freq, double q, SectionKind kind, float coefA, float coefB,
                const Curve& curve) {
    section.StoreParameters(gain, freq, q, kind, coefA, coefB);
    section.response_ = curve;
}

void SetSectionPhaseMode(FilterSection& section, bool on) {
    section.phaseMode_ = on;
}

void EvaluateSection(FilterSection& section) {
    Curve& out = section.response_;
    const SectionKind kind = section.kind();
    const BiquadCoefficients c = DesignBiquad(section);
    if (kind != SectionKind::AllPass2 && IsFlatEverywhere(c)) {
        std::fill(out.begin(), out.end(), -0.0);
    } else if (section.phaseMode()) {
        EvaluatePhase(c, kind, section.gain(), section.freq(), out);
    } else {
        EvaluateMagnitude(c, out);
    }
}

void SumCurves(std::span<const Curve* const> parts, Curve& out) {
    constexpr std::size_t kMaxParts = 16;
    if (parts.empty() || parts.size() > kMaxParts) {
        throw std::invalid_argument("SumCurves takes 1.." + std::to_string(kMaxParts) + " curves");
    }
    std::array<const double*, kMaxParts> data{};
    for (std::size_t k = 0; k < parts.size(); ++k) data[k] = parts[k]->data();
    SelectedSumLoop()(data.data(), static_cast<int>(parts.size()), out.data());
}

bool VectorWidthSupported(VectorWidth width) {
    return Supported(width);
}

VectorWidth CurrentVectorWidth() {
    return SelectedWidth().load(std::memory_order_relaxed);
}

void UseVectorWidth(VectorWidth width) {
    SelectedWidth().store(Supported(width) ? width : Widest(), std::memory_order_relaxed);
}

double EvaluateAt(const FilterSection& section, double hz) {
    const BiquadCoefficients c = DesignBiquad(section);
    const double omega = AngularFrequency(hz);
    const PointSums p =
        Accumulate(c, {std::cos(-omega), std::sin(-omega), std::cos(-(2.0 * omega)), std::sin(-(2.0 * omega))});
    if (!section.phaseMode()) return MagnitudeDb(MagnitudeRatio(p));
    const double hzBack = omega / std::numbers::pi * kNyquistHz;
    return CorrectPhase(RawPhase(PhaseArgument(p)), section.kind(), section.gain(), section.freq(), hzBack);
}

}  // namespace korvade::response
