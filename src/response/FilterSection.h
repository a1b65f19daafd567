#pragma once

#include <memory>
#include <span>

#include "response/FrequencyGrid.h"
#include "response/SectionKind.h"

namespace korvade::response {

class Plot;
class FilterSection;

// One designed biquad: H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²). A transient result of
// one design; a section keeps only its parameters and its evaluated curve.
struct BiquadCoefficients {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// Designs the section's biquad with the bilinear transform pre-warped at its frequency (96 kHz).
// Reads kind, freq, gain, q, coefA and coefB. A value outside SectionKind designs as Flat.
BiquadCoefficients DesignBiquad(const FilterSection& section);
// The same design from the parameters alone, without a section (a search that tries many settings).
BiquadCoefficients DesignBiquad(SectionKind kind, double gain, double freq, double q, double coefA = 0.0,
                                double coefB = 0.0);

// Stores the parameters and evaluates the curve: the only way to change a section's parameters.
void SetSection(FilterSection& section, double gain, double freq, double q, SectionKind kind, float coefA = 0.0f,
                float coefB = 0.0f);

// Stores the parameters with a curve computed elsewhere in the section's mode instead of evaluating
// them: a crossover filter's cascade sum, or the curve of an identical stage evaluated just before.
void SetSection(FilterSection& section, double gain, double freq, double q, SectionKind kind, float coefA, float coefB,
                const Curve& curve);

// Sets the mode the section's next evaluation uses; does not re-evaluate.
void SetSectionPhaseMode(FilterSection& section, bool on);

// Designs the section and fills its curve on all grid points in the section's mode.
void EvaluateSection(FilterSection& section);

// The section's value at any frequency, by the same design and the same per-point formula as the
// curve: EvaluateAt(section, GridFrequency(i)) is bit for bit the curve's point i.
double EvaluateAt(const FilterSection& section, double hz);

// The magnitude in dB of a designed biquad at a point of the squared sines (HalfAngleAt(ω)), by the
// curves' own per-point formula: for a section's design at a grid point, the curve's bits.
double MagnitudeDbAt(const BiquadCoefficients& c, const HalfAnglePoint& point);

// out = parts[0] + parts[1] + … point by point, added in that order: the bits of the plain sum,
// in vectorised loops. 1..16 curves, none of them `out`; throws std::invalid_argument otherwise.
void SumCurves(std::span<const Curve* const> parts, Curve& out);

// The vector width of the per-point loops of EvaluateSection and SumCurves. The widest one the processor has is
// used; every width gives the same bits. A width the processor lacks is never used.
enum class VectorWidth { Baseline, Avx2, Avx512 };
bool VectorWidthSupported(VectorWidth width);
VectorWidth CurrentVectorWidth();
// Selects the width from now on (the widest supported one when `width` is not supported); for tests
// and benchmarks that compare the widths. Not meant to change while sections are being evaluated.
void UseVectorWidth(VectorWidth width);

// One biquad stage or one summed curve. A new section is a 0 dB high shelf at 1000 Hz with Q 0.4
// (a flat curve), in magnitude mode.
//
// A flat curve (−0.0 at every point: H = 1, or a numerator that is the denominator) takes no memory of
// its own: the section reads one shared flat curve. Most sections of a graph stay flat (unused bands,
// the working stages of a crossover that is off, the copies nobody asked for), and a start-up that
// zero-filled them all paid for megabytes it never read.
class FilterSection {
  public:
    FilterSection();
    FilterSection(const FilterSection& other);
    FilterSection& operator=(const FilterSection& other);
    FilterSection(FilterSection&&) noexcept = default;
    FilterSection& operator=(FilterSection&&) noexcept = default;
    ~FilterSection() = default;

    float coefA() const { return coefA_; }
    float coefB() const { return coefB_; }
    bool phaseMode() const { return phaseMode_; }
    SectionKind kind() const { return kind_; }
    double freq() const { return freq_; }
    double gain() const { return gain_; }
    double q() const { return q_; }
    // In dB (magnitude mode) or in phase units (radians × kPhaseUnitsPerRadian).
    const Curve& response() const { return curve_ ? *curve_ : FlatCurve(); }
    // Whether the curve has memory of its own (false: the shared flat curve).
    bool ownsCurve() const { return curve_ != nullptr; }

    // −0.0 at every point.
    static const Curve& FlatCurve();

  private:
    friend void SetSection(FilterSection&, double, double, double, SectionKind, float, float);
    friend void SetSection(FilterSection&, double, double, double, SectionKind, float, float, const Curve&);
    friend void SetSectionPhaseMode(FilterSection&, bool);
    friend void EvaluateSection(FilterSection&);
    // The curves that are sums or copies of other curves.
    friend void SumOutputCurve(Plot&);
    friend void CopyTotal(const Plot&, Plot&, int);

    void StoreParameters(double gain, double freq, double q, SectionKind kind, float coefA, float coefB);
    // The section's own curve, made (with undefined values) when it has none: the caller writes every point.
    Curve& OwnCurve();
    // The curve becomes `curve` (no memory of its own when that is the shared flat curve).
    void CopyCurve(const Curve& curve);

    float coefA_ = 0.0f;  // first crossover prototype coefficient (pole, damping or Bessel a)
    float coefB_ = 0.0f;  // second crossover prototype coefficient (Bessel b)
    bool phaseMode_ = false;
    SectionKind kind_ = SectionKind::HighShelf;
    double freq_ = 1000.0;  // Hz
    double gain_ = 0.0;     // dB
    double q_ = 0.4;
    std::unique_ptr<Curve> curve_;  // null: the shared flat curve
};

}  // namespace korvade::response
