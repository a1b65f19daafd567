#pragma once

#include <vector>

#include "response/FilterSection.h"

namespace korvade::response {

// The 27 response sections of one graph (one Plot per output graph and one for the overview).
// It draws nothing itself: the plot control reads the sections, the total above all.
class Plot {
  public:
    static constexpr int kSectionCount = 27;
    static constexpr int kBandCount = 7;                 // sections 0..6: EQ bands 1..7
    static constexpr int kHighPassSection = 10;          // the high-pass ("LowCut") cascade
    static constexpr int kLowPassSection = 11;           // the low-pass ("HighCut") cascade
    static constexpr int kTotalSection = 12;             // sum of sections 0..11 (7..9 stay flat)
    static constexpr int kFirstStageSection = 13;        // 13..17: working stages of the cascade being designed
    static constexpr int kFirstOutputCopySection = 18;   // 18..21: totals of outputs 1..4
    static constexpr int kFirstOverviewCopySection = 4;  // on the overview Plot, 4..7: totals of outputs 1..4

    // All sections flat, magnitude mode.
    Plot();

    int sectionCount() const { return kSectionCount; }
    bool phaseMode() const { return phaseMode_; }
    // Throws std::out_of_range outside 0..26.
    const FilterSection& section(int index) const;
    const FilterSection& total() const { return section(kTotalSection); }

  private:
    friend void SetPlotPhaseMode(Plot&, bool);
    friend void BandToSection(Plot&, int, int, double, double, double, bool);
    friend void DesignCrossover(Plot&, bool, int, double);
    friend void SumOutputCurve(Plot&);
    friend void CopyTotal(const Plot&, Plot&, int);

    FilterSection& mutableSection(int index);

    bool phaseMode_ = false;
    std::vector<FilterSection> sections_;
};

// Stores the mode in the Plot and in all 27 sections; evaluates nothing (the caller recomputes the
// bands and both crossovers).
void SetPlotPhaseMode(Plot& plot, bool on);

// Section `band` (0..6) becomes the EQ band: Flat when bypassed, else the kind of the EQ type
// (0 Peaking, 1 LowShelf, 2 HighShelf, 3 LowPass2, 4 HighPass2, 5 AllPass1, 6 AllPass2) with the
// band's gain in dB, frequency in Hz and Q value. Throws std::out_of_range for a band or a type
// outside 0..6.
void BandToSection(Plot& plot, int band, int type, double gainDb, double freqHz, double q, bool bypassed);

// The section kind of an EQ type 0..6; throws std::out_of_range otherwise.
SectionKind KindOfEqType(int type);

// Section 12 = the sum of sections 0..11, point by point; in phase mode wrapped back towards
// −18..+18 by at most two full turns (values of exactly ±18 stay).
void SumOutputCurve(Plot& plot);

// Copies the total (section 12) of one output's Plot into a section of another Plot (18..21 of an
// output Plot, 4..7 of the overview Plot). Throws std::out_of_range for a section outside 0..26.
void CopyTotal(const Plot& fromPlot, Plot& toPlot, int toSection);

}  // namespace korvade::response
