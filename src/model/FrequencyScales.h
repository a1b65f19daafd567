#pragma once
#include <array>
#include <string>
#include <string_view>

// The scales of the EQ bands and crossover filters: frequency index, Q index, EQ gain code,
// EQ filter types and crossover slopes, with the texts that show them.

namespace korvade {

// --- Frequency index (band `freq`, crossover `highPassFreq` and `lowPassFreq`): 0..300 in steps of
// 1/30 octave, index 170 = 1000 Hz.
inline constexpr int kMaxFreqIndex = 300;
inline constexpr int kFreqIndexAt1kHz = 170;
inline constexpr double kFreqStepRatio = 1.023373891996775;  // 2^(1/30)

// 1000 x 1.023373891996775^(index - 170) Hz.
double FreqFromIndex(int index);

// FreqFromIndex rounded to single precision: the frequency as the band table, the crossover
// fields and the curves drawn from the controls hold it (1023.3739013671875 Hz at index 171).
double SingleFreqFromIndex(int index);

// The nearest index: x = ln(hz / 1000) / ln(1.023373891996775) + 170, cut toward zero, plus 1 when
// the fraction is above 0.5. Not limited to 0..300 (19 Hz gives a negative index, 25 kHz one above
// 300). The result stays within -1000000..1000000, so a frequency of 0 or less gives -1000000.
int IndexFromFreq(double hz);

// Frequency texts. At 1000 Hz and above "%4.2f" of the kHz value and "KHz", below "%4.1f" of the Hz
// value and "Hz"; the comparison with 1000 is made in single precision.
std::string FormatFrequency(double hz);       // below 1 kHz with a leading blank: " 977.2Hz"
std::string FormatFrequencyPlain(double hz);  // without the blank: "977.2Hz"
// FormatFrequency of FreqFromIndex(index), the index first limited to 0..300.
std::string FreqIndexText(int index);

// --- Q index (band `q`): 0..100, looked up in QFactorTable.
inline constexpr int kMaxQIndex = 100;
inline constexpr std::array<double, kMaxQIndex + 1> QFactorTable{
    0.40,  0.42,  0.45,  0.47,  0.50,  0.53,  0.56,  0.59,  0.63,  0.67,   //
    0.71,  0.75,  0.79,  0.84,  0.89,  0.94,  1.00,  1.06,  1.12,  1.19,   //
    1.26,  1.30,  1.40,  1.50,  1.60,  1.70,  1.80,  1.90,  2.00,  2.10,   //
    2.20,  2.40,  2.50,  2.70,  2.80,  3.00,  3.20,  3.40,  3.60,  3.80,   //
    4.00,  4.20,  4.50,  4.80,  5.00,  5.30,  5.70,  6.00,  6.30,  6.70,   //
    7.10,  7.60,  8.00,  8.50,  9.00,  9.50,  10.10, 10.70, 11.30, 12.00,  //
    12.70, 13.50, 14.00, 15.00, 16.00, 17.00, 18.00, 19.00, 20.00, 21.00,  //
    23.00, 24.00, 25.00, 27.00, 29.00, 30.00, 32.00, 34.00, 36.00, 38.00,  //
    40.00, 43.00, 45.00, 48.00, 51.00, 54.00, 57.00, 60.00, 64.00, 68.00,  //
    72.00, 76.00, 81.00, 85.00, 91.00, 96.00, 102.0, 108.0, 114.0, 121.0,  //
    128.0,
};
inline constexpr int ShelfPassDefaultQ = 10;  // Q 0.71, set when a band becomes a shelf or pass filter
inline constexpr int ShelfPassQLimit = 35;    // Q 3.00, the highest Q of a shelf or pass filter
inline constexpr int kDefaultBandQ = 25;      // Q 1.70, the factory-default Q of every band
inline constexpr double kMinQ = 0.4;
inline constexpr double kMaxQ = 128.0;

// The table value; an index outside 0..100 is first limited to it.
double QFromIndex(int index);

// The index of a Q value, 0..100. The Q is first limited to 0.4..128; then
// c = ln(128 / q) / ln(1.0596) is rounded half up on the first digit after the point of its
// shortest round-trip text, and the index is 100 - c. Every table value gives back its own index.
int IndexFromQ(double q);

std::string FormatQ(double q);      // "%3.2f": "0.40", "10.10", "128.00"
std::string QIndexText(int index);  // FormatQ(QFromIndex(index))

// --- EQ gain code (band `gain`): 0..240, 0.1 dB per step, 120 = 0 dB.
inline constexpr int kMaxEqGainCode = 240;
inline constexpr int kEqGainZeroCode = 120;

double GainFromCode(int code);  // (code - 120) x 0.1 dB
int CodeFromGain(double db);    // trunc(db x 10) + 120, not limited to 0..240

// "+%3.1fdB" from code 120 on ("+0.0dB"), "%4.1fdB" below ("-0.1dB").
std::string FormatEqGain(int code);

// --- EQ filter types (band `type`).
enum class EqType { Peak = 0, LowShelf = 1, HighShelf = 2, LowPass = 3, HighPass = 4, Allpass1 = 5, Allpass2 = 6 };
inline constexpr int kEqTypeCount = 7;
inline constexpr std::array<std::string_view, kEqTypeCount> kEqTypeKeys{
    "SID_EQ_TYPE0", "SID_EQ_TYPE1", "SID_EQ_TYPE2", "SID_EQ_TYPE3", "SID_EQ_TYPE4", "SID_EQ_TYPE5", "SID_EQ_TYPE6",
};
inline constexpr std::array<std::string_view, kEqTypeCount> kEqTypeEnglishNames{
    "Peak", "Low Shelf", "High Shelf", "Low Pass", "High Pass", "Allpass1", "Allpass2",
};
// The band editor's type and bypass texts before a language is applied, padded to 12 characters.
inline constexpr std::array<std::string_view, kEqTypeCount + 1> kInitialBandTypeTexts{
    " Peak       ", " Low Shelf  ", " High Shelf ", " Low Cut    ",
    " High Cut   ", " Allpass 1  ", " Allpass 2  ", "   BYPASS   ",
};

// The English name of a type code, or "" for a code outside 0..6.
std::string_view EqTypeName(int type);

// Types 1..4 (shelves and second-order passes) keep their Q at ShelfPassQLimit or below.
bool IsShelfOrPassType(int type);

// --- Crossover slope codes (`highPassType`, `lowPassType`): 0 = off, 1..20 filters.
inline constexpr int kSlopeCount = 21;
inline constexpr int kSelectorSlopeCount = 10;  // the selectors offer codes 1..10
inline constexpr std::array<std::string_view, kSlopeCount> SlopeNames{
    "  BYPASS   ", "BUTTER-06dB", "BESSEL-06dB", "BUTTER-12dB", "BESSEL-12dB", "LINK/R-12dB", "BUTTER-18dB",
    "BESSEL-18dB", "BUTTER-24dB", "BESSEL-24dB", "LINK/R-24dB", "BUTTER-30dB", "BESSEL-30dB", "BUTTER-36dB",
    "BESSEL-36dB", "LINK/R-36dB", "BUTTER-42dB", "BESSEL-42dB", "BUTTER-48dB", "BESSEL-48dB", "LINK/R-48dB",
};
// The selector's item texts; item k stands for code k + 1.
inline constexpr std::array<std::string_view, kSelectorSlopeCount> kSlopeSelectorTexts{
    "BW -6", "BL -6", "BW -12", "BL -12", "LK -12", "BW -18", "BL -18", "BW -24", "BL -24", "LK -24",
};

// The stored name of a code without its padding ("BYPASS", "LINK/R-12dB"), or "" outside 0..20.
std::string_view SlopeText(int code);

// A crossover slope code by name, as the command-line tool reads and writes it: "off" for 0, the
// selector text for 1..10 ("LK -24"), the stored name for 11..20 ("BUTTER-30dB"); "" outside 0..20.
std::string CrossoverSlopeName(int code);

// The selector text of a code 1..10 ("LK -12" for 5), or "" for any other code.
std::string_view SlopeSelectorText(int code);

// The code a filter sends: 0 while its bypass button is down, else selector item + 1.
int SlopeCode(bool bypassed, int selectorItem);

// The selector item that shows a code 1..10, or -1 when the selector keeps its item (code 0, or a
// code the selector does not offer).
int SelectorItemFromSlopeCode(int code);

}  // namespace korvade
