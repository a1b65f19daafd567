/*
 * Holds the sections of one graph and derives the total from them. BandToSection fills the band
 * sections, and SumOutputCurve adds up whatever sections 0..11 hold at that moment. No change is
 * tracked here: after a new band or a mode switch the caller sums again, and only then copies the
 * total to other graphs.
 */
#include "response/Plot.h"

#include <array>
#include <stdexcept>
#include <string>

namespace korvade::response {

namespace {

void CheckSectionIndex(int index) {
    if (index < 0 || index >= Plot::kSectionCount) {
        throw std::out_of_range("plot section " + std::to_string(index) + " is outside 0..26");
    }
}

// The phase total is brought back towards −18..+18 by at most two full turns.
double WrapPhase(double value) {
    // With a half turn of 18 a full turn is 36: 40 becomes 4, 60 becomes -12 after two turns, and
    // 100 stops at 28. NaN fails both comparisons and passes through.
    constexpr double kFullTurn = 2.0 * kPhaseHalfTurn;
    if (value > kPhaseHalfTurn) {
        value -= kFullTurn;
        if (value > kPhaseHalfTurn) value -= kFullTurn;
    } else if (value < -kPhaseHalfTurn) {
        value += kFullTurn;
        if (value < -kPhaseHalfTurn) value += kFullTurn;
    }
    return value;
}

}  // namespace

Plot::Plot() : sections_(kSectionCount) {}

const FilterSection& Plot::section(int index) const {
    CheckSectionIndex(index);
    return sections_[static_cast<std::size_t>(index)];
}

FilterSection& Plot::mutableSection(int index) {
    CheckSectionIndex(index);
    return sections_[static_cast<std::size_t>(index)];
}

void SetPlotPhaseMode(Plot& plot, bool on) {
    plot.phaseMode_ = on;
    for (FilterSection& section : plot.sections_) SetSectionPhaseMode(section, on);
}

SectionKind KindOfEqType(int type) {
    // Indexed by EQ type. The enum's codes run in another order (type 3 is LowPass2 = 5, type 4 is
    // HighPass2 = 4), so a cast would not do.
    static constexpr std::array<SectionKind, 7> kKinds{
        SectionKind::Peaking,   SectionKind::LowShelf, SectionKind::HighShelf, SectionKind::LowPass2,
        SectionKind::HighPass2, SectionKind::AllPass1, SectionKind::AllPass2,
    };
    if (type < 0 || type >= static_cast<int>(kKinds.size())) {
        throw std::out_of_range("EQ type " + std::to_string(type) + " is outside 0..6");
    }
    return kKinds[static_cast<std::size_t>(type)];
}

void BandToSection(Plot& plot, int band, int type, double gainDb, double freqHz, double q, bool bypassed) {
    if (band < 0 || band >= Plot::kBandCount) {
        throw std::out_of_range("EQ band " + std::to_string(band) + " is outside 0..6");
    }
    // Looked up before the section is touched, and for a bypassed band too, so a bad type throws
    // with the plot unchanged.
    const SectionKind kind = KindOfEqType(type);
    FilterSection& section = plot.mutableSection(band);
    if (bypassed) {
        SetSection(section, 0.0, freqHz, q, SectionKind::Flat);
    } else {
        SetSection(section, gainDb, freqHz, q, kind);
    }
}

void SumOutputCurve(Plot& plot) {
    Curve& total = plot.mutableSection(Plot::kTotalSection).OwnCurve();
    std::array<const Curve*, Plot::kTotalSection> parts{};
    // The parts end just before the total's own section, so an earlier total never enters the new
    // sum.
    for (std::size_t k = 0; k < parts.size(); ++k) parts[k] = &plot.sections_[k].response();
    SumCurves(parts, total);
    if (plot.phaseMode()) {
        for (double& value : total) value = WrapPhase(value);
    }
}

void CopyTotal(const Plot& fromPlot, Plot& toPlot, int toSection) {
    FilterSection& target = toPlot.mutableSection(toSection);
    // Copying a plot's total onto itself leaves nothing to do; a bad index has already thrown
    // above.
    if (&target == &fromPlot.total()) return;
    target.CopyCurve(fromPlot.total().response());
}

}  // namespace korvade::response
