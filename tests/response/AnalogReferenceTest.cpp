// Every section kind against an independent evaluation of the same transfer function: the analog
// prototype H(s), with s normalised to the section's frequency, evaluated with std::complex where the
// bilinear transform pre-warped at freq maps grid point ω: s = j·tan(ω/2) / tan(π·freq/96000).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>

#include "response/Crossover.h"
#include "response/Plot.h"

namespace korvade::response {
namespace {

using Complex = std::complex<double>;

// Gain is in dB and freq in Hz. The coefficients default to zero because only the scaled, damped
// and Bessel kinds read them, so the other table rows can leave them out.
struct Parameters {
    SectionKind kind;
    double gain;
    double freq;
    double q;
    float coefA = 0.0f;
    float coefB = 0.0f;
};

Complex Prototype(const Parameters& p, Complex s) {
    // The magnitude of the gain is used, and the sign only picks which polynomial goes on top. A
    // cut is therefore the exact reciprocal of the boost with the same figures: 6 dB gives v =
    // 1.995, and -6 dB gives the same v in the denominator.
    const double v = std::pow(10.0, std::fabs(p.gain) / 20.0);
    const double root = std::sqrt(v);
    const double q = p.q;
    const double a = p.coefA;
    const double b = p.coefB;
    // The high-pass kinds with coefficients are their low-pass forms with s replaced by 1/s. This
    // needs a nonzero s, so a point above 0 Hz.
    const Complex inv = 1.0 / s;
    switch (p.kind) {
        case SectionKind::Peaking:
            // At the centre s = j, so s² + 1 vanishes and the quotient of the middle terms is
            // left: v for a boost, 1/v for a cut, whatever q is.
            return p.gain >= 0 ? (s * s + v / q * s + 1.0) / (s * s + s / q + 1.0)
                               : (s * s + s / q + 1.0) / (s * s + v / q * s + 1.0);
        case SectionKind::LowShelf:
            // The ratio tends to v as s goes to 0 and to 1 as s grows; the high shelf below puts v
            // on the s² term and so swaps the two ends.
            return p.gain >= 0 ? (s * s + root / q * s + v) / (s * s + s / q + 1.0)
                               : (s * s + s / q + 1.0) / (s * s + root / q * s + v);
        case SectionKind::HighShelf:
            return p.gain >= 0 ? (v * s * s + root / q * s + 1.0) / (s * s + s / q + 1.0)
                               : (s * s + s / q + 1.0) / (v * s * s + root / q * s + 1.0);
        case SectionKind::HighPass2:
            return s * s / (s * s + s / q + 1.0);
        case SectionKind::LowPass2:
            return 1.0 / (s * s + s / q + 1.0);
        case SectionKind::AllPass1:
            // The magnitude is 1 everywhere on the imaginary axis. The value is -1 at s = 0 and
            // tends to 1 at high s, so the phase starts at half a turn, right where it wraps.
            return (s - 1.0) / (s + 1.0);
        case SectionKind::AllPass2:
            return (s * s - s / q + 1.0) / (s * s + s / q + 1.0);
        case SectionKind::LowPass1Scaled:
            // The coefficient moves the -3 dB point to s = j/a. With a = 0.756 the level at freq
            // itself is about -1.96 dB.
            return 1.0 / (a * s + 1.0);
        case SectionKind::HighPass1Scaled:
            return 1.0 / (a * inv + 1.0);
        case SectionKind::LowPass2Damped:
            return 1.0 / (s * s + a * s + 1.0);
        case SectionKind::HighPass2Damped:
            return 1.0 / (inv * inv + a * inv + 1.0);
        case SectionKind::LowPass2Bessel:
            return 1.0 / (b * s * s + a * s + 1.0);
        case SectionKind::HighPass2Bessel:
            return 1.0 / (b * inv * inv + a * inv + 1.0);
        case SectionKind::Flat:
            return 1.0;
    }
    // Every case above returns, so this is reached only by a kind the switch does not list, which
    // then counts as flat.
    return 1.0;
}

// At a point equal to freq the two tangents cancel and s is exactly j. Elsewhere the warping
// shows: for freq 1000 Hz, the 2000 Hz point gives s = 2.002j rather than 2j.
Complex Reference(const Parameters& p, int point) {
    const double omega = std::numbers::pi * GridFrequency(point) / 48000.0;
    return Prototype(p, Complex(0.0, std::tan(omega / 2.0) / std::tan(std::numbers::pi * p.freq / 96000.0)));
}

// How much the double-precision formula itself may be off at a point: N and Dn are sums of three
// terms, and where they nearly cancel (a high-pass numerator near DC, poles close to z = 1) their
// relative rounding grows with (Σ|terms|) / |sum|. Far from cancellation this is around 1e-14 dB.
double RoundingBound(const FilterSection& section, int point) {
    // The coefficients come from the code under test, but they only set the tolerance; the
    // expected value never depends on them.
    const BiquadCoefficients c = DesignBiquad(section);
    const double omega = Grid().omega[point];
    const Complex z1 = std::polar(1.0, -omega);
    const Complex z2 = std::polar(1.0, -2.0 * omega);
    const double n = std::abs(c.b0 + c.b1 * z1 + c.b2 * z2);
    const double d = std::abs(1.0 + c.a1 * z1 + c.a2 * z2);
    // Each quotient is at least 1 by the triangle inequality, so the sum is at least 2 and the
    // bound never drops below 32 epsilon, about 6e-14 dB.
    const double condition =
        (std::fabs(c.b0) + std::fabs(c.b1) + std::fabs(c.b2)) / n + (1.0 + std::fabs(c.a1) + std::fabs(c.a2)) / d;
    return 16.0 * std::numeric_limits<double>::epsilon() * condition;  // relative, i.e. in nepers / radians
}

// A small relative error x changes a level by 20·log10(1 + x), close to 8.686·x dB.
constexpr double kDbPerNeper = 20.0 / std::numbers::ln10;
constexpr double kTolerance = 1e-9;  // dB, or phase units

// The name becomes part of the gtest test name, so it must be unique and made of letters, digits
// or underscores.
struct ReferenceCase {
    const char* name;
    Parameters parameters;
};

// Some rows give a gain to a kind whose prototype ignores it, such as Flat with 6 dB or
// HighPassLowResonant with 5 dB; they fail if the section lets that gain through. PeakingZero has
// v = 1, so its numerator equals its denominator and 0 dB is expected everywhere.
const ReferenceCase kCases[] = {
    {"PeakingBoost", {SectionKind::Peaking, 6.0, 1000.0, 1.4}},
    {"PeakingCutNarrowLow", {SectionKind::Peaking, -12.0, 50.0, 10.1}},
    {"PeakingBoostNarrowHigh", {SectionKind::Peaking, 12.0, 15000.0, 128.0}},
    {"PeakingCutWideLow", {SectionKind::Peaking, -3.0, 20.0, 0.4}},
    {"PeakingZero", {SectionKind::Peaking, 0.0, 700.0, 3.0}},
    {"LowShelfBoost", {SectionKind::LowShelf, 6.0, 100.0, 0.71}},
    {"LowShelfCut", {SectionKind::LowShelf, -9.0, 300.0, 3.0}},
    {"HighShelfCut", {SectionKind::HighShelf, -6.0, 1000.0, 0.71}},
    {"HighShelfBoost", {SectionKind::HighShelf, 12.0, 8000.0, 2.0}},
    {"HighPass", {SectionKind::HighPass2, 0.0, 1000.0, 0.71}},
    {"HighPassLowResonant", {SectionKind::HighPass2, 5.0, 20.0, 3.0}},
    {"LowPass", {SectionKind::LowPass2, 0.0, 20000.0, 0.71}},
    {"LowPassLowResonant", {SectionKind::LowPass2, -5.0, 40.0, 3.0}},
    {"AllPassFirstOrder", {SectionKind::AllPass1, 0.0, 1000.0, 0.71}},
    {"AllPassFirstOrderLow", {SectionKind::AllPass1, 0.0, 20.0, 0.71}},
    {"AllPassSecondOrder", {SectionKind::AllPass2, 0.0, 1000.0, 1.7}},
    {"AllPassSecondOrderNarrowHigh", {SectionKind::AllPass2, 0.0, 20000.0, 51.0}},
    {"Flat", {SectionKind::Flat, 6.0, 1000.0, 1.4}},
    {"LowPassFirstOrder", {SectionKind::LowPass1Scaled, 0.0, 1000.0, 0.4, 0.756f}},
    {"HighPassFirstOrder", {SectionKind::HighPass1Scaled, 0.0, 1000.0, 0.4, 0.756f}},
    {"LowPassDampedLow", {SectionKind::LowPass2Damped, 0.0, 20.0, 0.4, 0.3902f}},
    {"HighPassDampedHigh", {SectionKind::HighPass2Damped, 0.0, 20000.0, 0.4, 1.9616f}},
    {"LowPassBessel", {SectionKind::LowPass2Bessel, 0.0, 1000.0, 0.4, 1.1112f, 0.3162f}},
    {"HighPassBessel", {SectionKind::HighPass2Bessel, 0.0, 1000.0, 0.4, 0.3728f, 0.2087f}},
    {"HighPassBesselLow", {SectionKind::HighPass2Bessel, 0.0, 20.0, 0.4, 0.3728f, 0.2087f}},
};

class AnalogReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(AnalogReference, MagnitudeMatches) {
    const Parameters& p = GetParam().parameters;
    FilterSection section;
    SetSection(section, p.gain, p.freq, p.q, p.kind, p.coefA, p.coefB);
    for (int i = 0; i < kGridSize; ++i) {
        const double expected = 20.0 * std::log10(std::abs(Reference(p, i)));
        // The fixed part covers ordinary points; the second part grows only where the section's
        // own sums nearly cancel.
        const double tolerance = kTolerance + kDbPerNeper * RoundingBound(section, i);
        ASSERT_NEAR(section.response()[i], expected, tolerance) << "point " << i << ", " << GridFrequency(i) << " Hz";
    }
}

TEST_P(AnalogReference, PhaseMatches) {
    const Parameters& p = GetParam().parameters;
    FilterSection section;
    // The mode is switched before the section is set, so the design below is already made for
    // phase.
    SetSectionPhaseMode(section, true);
    SetSection(section, p.gain, p.freq, p.q, p.kind, p.coefA, p.coefB);
    for (int i = 0; i < kGridSize; ++i) {
        const double expected = std::arg(Reference(p, i)) * kPhaseUnitsPerRadian;
        const double tolerance = kTolerance + kPhaseUnitsPerRadian * RoundingBound(section, i);
        // 36 units are a full turn, so phases are compared modulo 36. At half a turn one side may
        // give 18 and the other -18; the difference of 36 has remainder 0 and passes.
        ASSERT_NEAR(std::remainder(section.response()[i] - expected, 36.0), 0.0, tolerance)
            << "point " << i << ", " << GridFrequency(i) << " Hz";
        // The comparison above would also accept a value a whole turn away, so the range is
        // checked on its own.
        ASSERT_GE(section.response()[i], -18.0);
        ASSERT_LE(section.response()[i], 18.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnalogReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& c) { return c.param.name; });

// Every crossover cascade against the product of its stages' prototypes.
class CrossoverReference : public ::testing::TestWithParam<int> {};

TEST_P(CrossoverReference, MagnitudeMatches) {
    const int code = GetParam();
    for (bool isHighPass : {true, false}) {
        Plot plot;
        DesignCrossover(plot, isHighPass, code, 1000.0);
        const FilterSection& filter = plot.section(isHighPass ? Plot::kHighPassSection : Plot::kLowPassSection);
        const auto stages = CrossoverStages(isHighPass, code);
        for (int i = 0; i < kGridSize; ++i) {
            Complex h = 1.0;
            // Stages in series multiply, so their levels in dB add. The 1000 Hz here must be the
            // corner passed to DesignCrossover.
            for (const CrossoverStage& stage : stages) {
                h *= Reference({stage.kind, 0.0, 1000.0, 0.4, stage.coefA, stage.coefB}, i);
            }
            // Codes 0 and 1 are the filter's own design; the others the sum of the five stages.
            double bound = 0.0;
            if (code <= 1) {
                bound = RoundingBound(filter, i);
            } else {
                // Relative errors of factors add up in a product to first order, so the bounds of
                // the stages are summed, not the largest taken.
                for (int k = 0; k < kCrossoverStageCount; ++k) {
                    bound += RoundingBound(plot.section(Plot::kFirstStageSection + k), i);
                }
            }
            const double expected = 20.0 * std::log10(std::abs(h));
            ASSERT_NEAR(filter.response()[i], expected, kTolerance + kDbPerNeper * bound)
                << (isHighPass ? "high-pass" : "low-pass") << " point " << i;
        }
    }
}

// Range leaves out its end, so the last code tested is kSlopeCodeCount - 1.
INSTANTIATE_TEST_SUITE_P(AllSlopes, CrossoverReference, ::testing::Range(0, kSlopeCodeCount),
                         [](const ::testing::TestParamInfo<int>& c) { return "Code" + std::to_string(c.param); });

}  // namespace
}  // namespace korvade::response
