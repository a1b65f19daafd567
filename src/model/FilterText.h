#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvade {

// The filter kinds of the EQ text files that measurement programs write (REW's filter settings,
// Equalizer APO's configuration). Both define them as the audio EQ cookbook does.
enum class TextFilterKind {
    Peak,        // PK: gain, Q (or a bandwidth in octaves)
    LowShelf,    // LS / LSC / LSQ: gain, and a Q or a slope in dB per octave (neither: slope 12 dB)
    HighShelf,   // HS / HSC / HSQ: the same
    LowPass,     // LP / LPQ: second order, Q 0.7071 unless given
    HighPass,    // HP / HPQ: the same
    LowPass1,    // LP1 / LPF1: first order
    HighPass1,   // HP1 / HPF1: first order
    Notch,       // NO: Q
    AllPass,     // AP: Q
    BandPass,    // BP: Q
};

// One filter line: what it asks for, with the line it stands on (from 1).
struct TextFilter {
    int line = 0;
    TextFilterKind kind = TextFilterKind::Peak;
    double frequencyHz = 1000.0;
    double gainDb = 0.0;
    std::optional<double> q;
    std::optional<double> slopeDb;  // a shelf's slope, dB per octave
};

// What a file held: its filters that are on, in file order, a Preamp gain, and the lines of other
// commands that were not taken ("line 3: Include: …").
struct FilterTextContent {
    std::vector<TextFilter> filters;
    // The text is filter settings at all: it has a filter line (on or off), a Preamp or another
    // Equalizer APO command, or REW's header. Such a file without a filter that is on asks for
    // every band flat; a text with none of these is no filter file.
    bool filterSettings = false;
    std::optional<double> preampDb;
    std::vector<std::string> notTaken;
};

// A line that cannot be read, with its number (from 1) in `line` and in the message.
class FilterTextError : public std::runtime_error {
  public:
    FilterTextError(int line, const std::string& what);
    int Line() const { return line_; }

  private:
    int line_;
};

// Reads a REW filter-settings export or an Equalizer APO configuration: "Filter N: ON PK Fc 100 Hz
// Gain -3.0 dB Q 2.00" and its variants (any spacing and letter case, a decimal comma, Fc in Hz or
// kHz, "BW Oct" instead of Q, LS/HS with "6dB"/"12dB" slopes, LSC/HSC x dB, LPQ/HPQ, OFF and None
// filters skipped), "Preamp: -4 dB", comment lines (#, *, //) and the header lines REW writes.
// Throws FilterTextError for a filter or preamp line that cannot be read, a frequency outside
// 1 Hz .. 100 kHz, a Q outside 0.01 .. 1000, a slope outside 0.1 .. 48 dB or a gain beyond ±60 dB.
FilterTextContent ReadFilterText(std::string_view text);

// The file kinds a front end writes.
enum class FilterTextFormat { Rew, Apo };

// Writes filters in REW's filter-settings form (numbered, one per line, with a short header) or as
// Equalizer APO lines ("Filter N: ON PK Fc … Hz Gain … dB Q …"); ReadFilterText reads both back to
// the same values (frequencies to 0.01 Hz, gains to 0.01 dB, Q to 0.0001).
std::string WriteFilterText(const std::vector<TextFilter>& filters, FilterTextFormat format,
                            std::optional<double> preampDb = std::nullopt);

// The short name a file gives a kind with a Q ("PK", "LSC", "LPQ" …); without a Q a shelf or a
// second-order pass is written without the last letter ("LS", "LP").
std::string_view FilterKindCode(TextFilterKind kind);
// The type word a filter is written with: FilterKindCode, or its plain form without a Q.
std::string FilterTypeWord(const TextFilter& filter);

}  // namespace korvade
