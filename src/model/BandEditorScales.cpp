/*
 * Converts between the band editor's control positions and hertz, Q index and decibels, and
 * renders positions as text. Conversions into a position limit their result to the control's
 * range; the opposite direction takes the position as given. Frequencies are rounded on their
 * written-out decimal digits, not in binary arithmetic.
 */
#include "model/BandEditorScales.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/FrequencyScales.h"
#include "model/NumberText.h"

namespace korvade {

namespace {

// Adds one unit in the last place to a string of decimal digits ("199" -> "200", "99" -> "100").
void IncrementDigits(std::string& digits) {
    // When every digit was 9 the loop runs out and the insertion below makes the string one
    // longer.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

double BandFreqFromPosition(int position) {
    return FreqFromIndex(position + kFreqIndexAt1kHz);
}

int FreqPositionFromHz(double hz) {
    // Negated so that NaN lands here too.
    if (!(hz > 0.0)) {
        return kBandFreqMinPosition;
    }
    double q = std::log(hz / 1000.0) / std::log(kFreqStepRatio);
    double magnitude = std::fabs(q);
    if (magnitude >= 1000.0) {  // far outside the range (and infinity)
        return q < 0.0 ? kBandFreqMinPosition : kBandFreqMaxPosition;
    }
    // The exact decimal expansion of the magnitude: rounding it by its digits rounds halves exactly.
    std::string text = Fixed(magnitude, 60);
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    // A whole part of 0 counts as no digit, so 0.573 keeps two decimals, 57.3 one and 573 none.
    int wholeDigits = whole == "0" ? 0 : static_cast<int>(whole.size());
    std::size_t decimals = static_cast<std::size_t>(std::clamp(3 - wholeDigits, 0, 2));

    std::string digits = whole + fraction.substr(0, decimals);
    if (fraction[decimals] >= '5') {
        IncrementDigits(digits);
    }
    // Split from the end, because a carry may have lengthened the string: 9.996 gives 999, then
    // 1000, which splits into 10 and 00.
    std::string roundedWhole = digits.substr(0, digits.size() - decimals);
    char firstDecimal = decimals > 0 ? digits[digits.size() - decimals] : '0';

    int position = std::atoi(roundedWhole.c_str());
    // 12.57 was rounded to 12.6 and goes to 13, while 9.57 keeps both decimals and stays at 9.
    if (firstDecimal >= '6') {
        ++position;
    }
    if (q < 0.0) {
        position = -position;
    }
    return std::clamp(position, kBandFreqMinPosition, kBandFreqMaxPosition);
}

int QPositionFromValue(double index) {
    return std::clamp(TruncToInt(index), kBandQMinPosition, kBandQMaxPosition);
}

int GainPositionFromDb(double db) {
    return std::clamp(TruncToInt(db * 10.0), kBandGainMinPosition, kBandGainMaxPosition);
}

int GainPositionFromEqParam(double db) {
    // Beyond +-12 dB the result is the limit anyway; holding v small keeps |v| defined.
    int v = TruncToInt(std::clamp(db * 100.0, -100000.0, 100000.0));
    int magnitude = std::abs(v);
    int position = magnitude / 10;
    // A half goes toward zero: 355 gives 35, 356 gives 36.
    if (magnitude % 10 > 5) {
        ++position;
    }
    if (v < 0) {
        position = -position;
    }
    return std::clamp(position, kBandGainMinPosition, kBandGainMaxPosition);
}

std::string BandFrequencyText(int position) {
    return FormatFrequencyPlain(BandFreqFromPosition(position));
}

std::string BandQText(int position) {
    return QIndexText(position);
}

std::string BandGainText(double db) {
    return ShortestText(db) + "dB";
}

std::string BandGainPositionText(int position) {
    return BandGainText(position / 10.0);
}

}  // namespace korvade
