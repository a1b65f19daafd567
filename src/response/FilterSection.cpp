#include "response/FilterSection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

#include "response/FastAtan.h"
#include "response/FastLog.h"

#if defined(__GNUC__) && defined(__x86_64__)
#define KORVADE_RESPONSE_X86_VARIANTS 1
#else
#define KORVADE_RESPONSE_X86_VARIANTS 0
#endif
// GCC keeps 512-bit vectors in the AVX-512 variants when told so in the attribute; clang takes no
// vector width there (only on its command line) and warns of the whole attribute, so it gets the
// plain target and chooses the width itself.
#if defined(__clang__)
#define KORVADE_TARGET_AVX512 gnu::target("avx512f")
#else
#define KORVADE_TARGET_AVX512 gnu::target("avx512f,prefer-vector-width=512")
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

// The phase of H = N / Dn is the negative of atan of this.
[[gnu::always_inline]] inline double PhaseArgument(const PointSums& p) {
    return (p.dIm * p.nRe - p.dRe * p.nIm) / (p.dRe * p.nRe + p.dIm * p.nIm);
}

[[gnu::always_inline]] inline double RawPhase(double argument) {
    return -FastAtan(argument) * kPhaseUnitsPerRadian;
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

// The magnitude of a section from the squared sines of a point (see HalfAnglePoint): |N|² and |Dn|²
// as sums of two squares, each term computed once per section. Near the zeros at DC (high-pass) the
// sums b0 + b1 + b2 vanish exactly, so the deep low end keeps its precision, which the complex sums
// (built from cos ω ≈ 1) lose.
struct MagnitudeTerms {
    double nDc, nSlope, nSine;  // b0 + b1 + b2, 2(b0 + b2), (b0 − b2)²
    double dDc, dSlope, dSine;  // 1 + a1 + a2, 2(1 + a2), (1 − a2)²
};

MagnitudeTerms MagnitudeTermsOf(const BiquadCoefficients& c) {
    const double nDiff = c.b0 - c.b2;
    const double dDiff = 1.0 - c.a2;
    return {c.b0 + c.b1 + c.b2, 2.0 * (c.b0 + c.b2), nDiff * nDiff,
            1.0 + c.a1 + c.a2,  2.0 * (1.0 + c.a2),  dDiff * dDiff};
}

struct SquaredMagnitudes {
    double numerator, denominator;  // |N|², |Dn|²
};

[[gnu::always_inline]] inline SquaredMagnitudes Squares(const MagnitudeTerms& m, const HalfAnglePoint& p) {
    const double nReal = m.nDc - m.nSlope * p.halfSinSquared;
    const double dReal = m.dDc - m.dSlope * p.halfSinSquared;
    return {nReal * nReal + m.nSine * p.sinSquared, dReal * dReal + m.dSine * p.sinSquared};
}

// The magnitude in dB, −10 × log10(|Dn|² / |N|²) (−0.0 where they are equal), by the vectorisable
// logarithm; squares outside its range (zero, subnormal, infinite, NaN) take std::log10 instead.
[[gnu::always_inline]] inline double FastMagnitudeDb(const SquaredMagnitudes& q) {
    return -10.0 * Log10Ratio(q.denominator, q.numerator);
}

inline bool FastMagnitudeApplies(const SquaredMagnitudes& q) {
    return InLogRange(q.numerator) && InLogRange(q.denominator);
}

inline double MagnitudeDb(const SquaredMagnitudes& q) {
    return FastMagnitudeApplies(q) ? FastMagnitudeDb(q) : -10.0 * std::log10(q.denominator / q.numerator);
}

// H = 1 (Flat, a crossover stage that is not used): −0.0 at every point in both modes.
bool IsIdentity(const BiquadCoefficients& c) {
    return c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.a1 == 0.0 && c.a2 == 0.0;
}

// CorrectPhase on a whole curve, the kind's rule chosen once, so that each loop vectorises; the same
// comparisons and additions, so the same bits.
void CorrectPhaseCurve(Curve& out, SectionKind kind, double gain, double freq, const Curve& hz) {
    switch (kind) {
        case SectionKind::HighPass2:
        case SectionKind::HighPass2Damped:
        case SectionKind::HighPass2Bessel:
        case SectionKind::AllPass1:
            for (double& v : out) v = v < 0 ? v + kPhaseHalfTurn : v;
            break;
        case SectionKind::LowPass2:
        case SectionKind::LowPass2Damped:
        case SectionKind::LowPass2Bessel:
            for (double& v : out) v = v > 0 ? v - kPhaseHalfTurn : v;
            break;
        case SectionKind::AllPass2:
            for (int i = 0; i < kGridSize; ++i) {
                const double v = out[i] > 0 ? out[i] - kPhaseHalfTurn : out[i];
                out[i] = hz[i] > freq ? v + kPhaseHalfTurn : v;
            }
            break;
        case SectionKind::LowShelf:
            if (gain > 0) {
                for (double& v : out) v = v > 0 ? v - kPhaseHalfTurn : v;
            } else if (gain < 0) {
                for (double& v : out) v = v < 0 ? v + kPhaseHalfTurn : v;
            }
            break;
        case SectionKind::HighShelf:
            if (gain > 0) {
                for (double& v : out) v = v < 0 ? v + kPhaseHalfTurn : v;
            } else if (gain < 0) {
                for (double& v : out) v = v > 0 ? v - kPhaseHalfTurn : v;
            }
            break;
        default:
            break;
    }
}

// Whether the phase formula gives −0.0 at every point: when the numerator and the denominator are the
// same polynomial (Flat, a peak or shelf at 0 dB), N and Dn are the same sums, so wherever |Dn|² is
// finite and nonzero the phase quotient is (p − p) / |Dn|² = +0, giving −atan(+0) × g = −0.0 (which
// no phase correction moves, except the second-order all-pass rule, whose polynomials never coincide
// anyway). (The magnitude loop gives −0.0 there by itself: the two squares are the same bits.)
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

// The per-point loops, in plain IEEE operations only (+, −, ×, ÷, each correctly rounded, bit
// operations, and no fused multiply-add), so every vector width gives the bits of the scalar formula.
// Phase mode: the phase before the kind's correction at every grid point (the correction follows in
// a loop of its own).
[[gnu::always_inline]] inline void PhaseLoop(const BiquadCoefficients& c, const UnitCirclePoint* __restrict z,
                                             double* __restrict out) {
    for (int i = 0; i < kGridSize; ++i) out[i] = RawPhase(PhaseArgument(Accumulate(c, z[i])));
}

// Magnitude mode: the magnitude in dB at every grid point; returns whether a point's squares were
// outside the range of the vectorisable logarithm (such points are done again afterwards).
[[gnu::always_inline]] inline bool MagnitudeLoop(const MagnitudeTerms& m, const HalfAnglePoint* __restrict p,
                                                 double* __restrict out) {
    std::uint64_t outside = 0;
    for (int i = 0; i < kGridSize; ++i) {
        const SquaredMagnitudes q = Squares(m, p[i]);
        outside |= OutsideLogRange(q.numerator) | OutsideLogRange(q.denominator);
        out[i] = FastMagnitudeDb(q);
    }
    return outside != 0;
}

using PhaseLoopFunction = void (*)(const BiquadCoefficients&, const UnitCirclePoint*, double*);
using MagnitudeLoopFunction = bool (*)(const MagnitudeTerms&, const HalfAnglePoint*, double*);

void PhaseLoopBaseline(const BiquadCoefficients& c, const UnitCirclePoint* z, double* out) {
    PhaseLoop(c, z, out);
}

bool MagnitudeLoopBaseline(const MagnitudeTerms& m, const HalfAnglePoint* p, double* out) {
    return MagnitudeLoop(m, p, out);
}

#if KORVADE_RESPONSE_X86_VARIANTS
// The same loops compiled for wider vectors; picked at run time when the processor has them.
[[gnu::target("avx2")]] void PhaseLoopAvx2(const BiquadCoefficients& c, const UnitCirclePoint* z, double* out) {
    PhaseLoop(c, z, out);
}

[[KORVADE_TARGET_AVX512]] void PhaseLoopAvx512(const BiquadCoefficients& c,
                                                                       const UnitCirclePoint* z, double* out) {
    PhaseLoop(c, z, out);
}

[[gnu::target("avx2")]] bool MagnitudeLoopAvx2(const MagnitudeTerms& m, const HalfAnglePoint* p, double* out) {
    return MagnitudeLoop(m, p, out);
}

[[KORVADE_TARGET_AVX512]] bool MagnitudeLoopAvx512(const MagnitudeTerms& m,
                                                                           const HalfAnglePoint* p, double* out) {
    return MagnitudeLoop(m, p, out);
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

[[KORVADE_TARGET_AVX512]] void SumLoopAvx512(const double* const* parts, int count,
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

// The build of a loop for the selected vector width.
template <typename Function>
Function ForSelectedWidth(Function baseline, Function avx2, Function avx512) {
    switch (SelectedWidth().load(std::memory_order_relaxed)) {
        case VectorWidth::Avx512:
            return avx512;
        case VectorWidth::Avx2:
            return avx2;
        case VectorWidth::Baseline:
            break;
    }
    return baseline;
}

// A loop's wider builds, where there are any (elsewhere the width is always the baseline).
#if KORVADE_RESPONSE_X86_VARIANTS
#define KORVADE_WIDER_LOOPS(loop) loop##Avx2, loop##Avx512
#else
#define KORVADE_WIDER_LOOPS(loop) loop##Baseline, loop##Baseline
#endif

PhaseLoopFunction SelectedPhaseLoop() { return ForSelectedWidth(PhaseLoopBaseline, KORVADE_WIDER_LOOPS(PhaseLoop)); }

MagnitudeLoopFunction SelectedMagnitudeLoop() {
    return ForSelectedWidth(MagnitudeLoopBaseline, KORVADE_WIDER_LOOPS(MagnitudeLoop));
}

SumLoopFunction SelectedSumLoop() { return ForSelectedWidth(SumLoopBaseline, KORVADE_WIDER_LOOPS(SumLoop)); }

#undef KORVADE_WIDER_LOOPS

// Magnitude mode: the whole curve in the vectorised loop; the rare points whose squares the fast
// logarithm does not take (a zero of the response, overflow, a NaN from nonsense parameters) again.
void EvaluateMagnitude(const BiquadCoefficients& c, Curve& out) {
    const MagnitudeTerms m = MagnitudeTermsOf(c);
    const HalfAnglePoint* points = Grid().halfAngle.data();
    if (!SelectedMagnitudeLoop()(m, points, out.data())) return;
    for (int i = 0; i < kGridSize; ++i) {
        const SquaredMagnitudes q = Squares(m, points[i]);
        if (!FastMagnitudeApplies(q)) out[i] = MagnitudeDb(q);
    }
}

// Phase mode: the quotients and their arctangents in the vectorised loop, then the kind's correction.
void EvaluatePhase(const BiquadCoefficients& c, SectionKind kind, double gain, double freq, Curve& out) {
    const FrequencyGrid& grid = Grid();
    SelectedPhaseLoop()(c, grid.unitCircle.data(), out.data());
    CorrectPhaseCurve(out, kind, gain, freq, grid.hzFromOmega);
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

// A 0 dB high shelf has the denominator as numerator: its curve is the flat one, so a new section
// needs no evaluation.
FilterSection::FilterSection() {
    StoreParameters(0.0, 1000.0, 0.4, SectionKind::HighShelf, 0.0f, 0.0f);
}

FilterSection::FilterSection(const FilterSection& other)
    : coefA_(other.coefA_),
      coefB_(other.coefB_),
      phaseMode_(other.phaseMode_),
      kind_(other.kind_),
      freq_(other.freq_),
      gain_(other.gain_),
      q_(other.q_),
      curve_(other.curve_ ? std::make_unique<Curve>(*other.curve_) : nullptr) {}

FilterSection& FilterSection::operator=(const FilterSection& other) {
    if (this != &other) {
        StoreParameters(other.gain_, other.freq_, other.q_, other.kind_, other.coefA_, other.coefB_);
        phaseMode_ = other.phaseMode_;
        CopyCurve(other.response());
    }
    return *this;
}

const Curve& FilterSection::FlatCurve() {
    static const Curve flat = [] {
        Curve c;
        c.fill(-0.0);
        return c;
    }();
    return flat;
}

Curve& FilterSection::OwnCurve() {
    if (!curve_) curve_ = std::make_unique_for_overwrite<Curve>();
    return *curve_;
}

void FilterSection::CopyCurve(const Curve& curve) {
    if (&curve == &FlatCurve()) {
        curve_.reset();
    } else if (&curve != curve_.get()) {
        OwnCurve() = curve;
    }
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
    section.CopyCurve(curve);
}

void SetSectionPhaseMode(FilterSection& section, bool on) {
    section.phaseMode_ = on;
}

void EvaluateSection(FilterSection& section) {
    const SectionKind kind = section.kind();
    const BiquadCoefficients c = DesignBiquad(section);
    // H = 1 gives −0.0 everywhere in both modes; so does a numerator that is the denominator (|N|² and
    // |D|² are the same bits, and so are their phases), except for the phase of a second-order
    // all-pass, whose half-turn corrections apply regardless. Those curves are the shared flat one.
    const bool flat = IsIdentity(c) || ((!section.phaseMode() || kind != SectionKind::AllPass2) && IsFlatEverywhere(c));
    if (flat) {
        section.curve_.reset();
    } else if (section.phaseMode()) {
        EvaluatePhase(c, kind, section.gain(), section.freq(), section.OwnCurve());
    } else {
        EvaluateMagnitude(c, section.OwnCurve());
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

double MagnitudeDbAt(const BiquadCoefficients& c, const HalfAnglePoint& point) {
    return MagnitudeDb(Squares(MagnitudeTermsOf(c), point));
}

double EvaluateAt(const FilterSection& section, double hz) {
    const BiquadCoefficients c = DesignBiquad(section);
    const double omega = AngularFrequency(hz);
    if (!section.phaseMode()) return MagnitudeDb(Squares(MagnitudeTermsOf(c), HalfAngleAt(omega)));
    const PointSums p =
        Accumulate(c, {std::cos(-omega), std::sin(-omega), std::cos(-(2.0 * omega)), std::sin(-(2.0 * omega))});
    const double hzBack = omega / std::numbers::pi * kNyquistHz;
    return CorrectPhase(RawPhase(PhaseArgument(p)), section.kind(), section.gain(), section.freq(), hzBack);
}

}  // namespace korvade::response
