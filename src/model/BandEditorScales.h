#pragma once
#include <string>

// The positions of the PEQ band editor's value controls and the roundings of its setters.
// Frequency position p = frequency index - 170 (-170..130), Q position = Q index (0..100), gain
// position p = gain code - 120 (-120..120, tenths of a dB).

namespace korvade {

inline constexpr int kBandFreqMinPosition = -170;
inline constexpr int kBandFreqMaxPosition = 130;
inline constexpr int kBandQMinPosition = 0;
inline constexpr int kBandQMaxPosition = 100;
inline constexpr int kBandGainMinPosition = -120;
inline constexpr int kBandGainMaxPosition = 120;
inline constexpr int kBandQStartPosition = 20;  // Q 1.26

// 1000 x 1.023373891996775^p Hz.
double BandFreqFromPosition(int position);

// The frequency position of a frequency set from outside (SetFrequency): q = ln(hz / 1000) /
// ln(1.023373891996775) is rounded to three significant digits with at most two decimals (halves
// away from zero); a first decimal of 6 to 9 moves it one unit away from zero; the position is then
// its integer part, limited to -170..130. A frequency of 0 or less gives -170.
int FreqPositionFromHz(double hz);

// The Q position of SetQ: the index cut toward zero and limited to 0..100.
int QPositionFromValue(double index);

// The gain position of SetGain: trunc(db x 10) with the product in double precision,
// limited to -120..120.
int GainPositionFromDb(double db);

// The gain position of SetBand: v = trunc(db x 100); |v| div 10, plus 1 when |v| mod 10
// is above 5, with the sign of v; limited to -120..120.
int GainPositionFromEqParam(double db);

// The texts of the editor's edits.
std::string BandFrequencyText(int position);     // "%4.2fKHz" from 1000 Hz on, else "%4.1fHz"
std::string BandQText(int position);             // "%3.2f" of the table value
std::string BandGainText(double db);             // shortest text of db and "dB": "0dB", "-3.5dB", "12dB"
std::string BandGainPositionText(int position);  // BandGainText(position / 10)

}  // namespace korvade
