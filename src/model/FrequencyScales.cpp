/*
 * Converts the integer codes of the EQ and crossover controls into frequencies, Qs, gains and
 * names, and back. The functions keep no state, and the index and code texts are built from the
 * same conversions that give the values. Limits differ: Q indexes are held to their range in both
 * directions, while IndexFromFreq and CodeFromGain can return values outside the scale, which a
 * caller must limit before storing them.
 */
#include "model/FrequencyScales.h"

#include <algorithm>
#include <cmath>

#include "model/NumberText.h"

namespace korvade {

namespace {

constexpr double kQStepRatio = 1.0596;
// Bound of IndexFromFreq's result, far beyond any useful index but safe for arithmetic.
constexpr double kIndexBound = 1000000.0;

}  // namespace

// Thirty steps make an octave, so index 200 gives 2000 Hz and index 140 gives 500 Hz.
double FreqFromIndex(int index) {
    return 1000.0 * std::pow(kFreqStepRatio, index - kFreqIndexAt1kHz);
}

double SingleFreqFromIndex(int index) {
    return static_cast<float>(FreqFromIndex(index));
}

int IndexFromFreq(double hz) {
    // Written as a negation so that NaN is caught along with zero and negative values, none of
    // which has a usable logarithm.
    if (!(hz > 0.0)) {
        return static_cast<int>(-kIndexBound);
    }
    double x = std::log(hz / 1000.0) / std::log(kFreqStepRatio) + kFreqIndexAt1kHz;
    // Must come before the cast to int, which is undefined for a value that does not fit, such as
    // an infinite one.
    x = std::clamp(x, -kIndexBound, kIndexBound);
    double whole = std::trunc(x);
    int index = static_cast<int>(whole);
    if (x - whole > 0.5) {
        ++index;
    }
    return index;
}

std::string FormatFrequency(double hz) {
    // In single precision 999.99999 is already 1000, so it is shown as "1.00KHz" without the
    // blank.
    if (static_cast<float>(hz) >= 1000.0f) {
        return FormatFrequencyPlain(hz);
    }
    return " " + FormatFrequencyPlain(hz);
}

std::string FormatFrequencyPlain(double hz) {
    if (static_cast<float>(hz) >= 1000.0f) {
        return PadLeft(Fixed(hz / 1000.0, 2), 4) + "KHz";
    }
    return PadLeft(Fixed(hz, 1), 4) + "Hz";
}

std::string FreqIndexText(int index) {
    return FormatFrequency(FreqFromIndex(std::clamp(index, 0, kMaxFreqIndex)));
}

double QFromIndex(int index) {
    return QFactorTable[static_cast<std::size_t>(std::clamp(index, 0, kMaxQIndex))];
}

// Counts the steps down from the highest Q. For 0.4 the count is 99.64, its first decimal 6 rounds
// it to 100, and the index is 0; for 128 the count is 0 and the index 100.
int IndexFromQ(double q) {
    if (!(q > kMinQ)) {  // also catches NaN
        q = kMinQ;
    }
    q = std::min(q, kMaxQ);
    double c = std::log(kMaxQ / q) / std::log(kQStepRatio);  // 0 .. 99.64
    // Round half up on the first digit after the point of c's shortest text. A text without a
    // point is a whole number and stays as it is.
    std::string text = RoundTripText(c);
    std::size_t point = text.find('.');
    int rounded = std::stoi(text.substr(0, point));
    if (point != std::string::npos && point + 1 < text.size() && text[point + 1] >= '5') {
        ++rounded;
    }
    return std::clamp(kMaxQIndex - rounded, 0, kMaxQIndex);
}

std::string FormatQ(double q) {
    return PadLeft(Fixed(q, 2), 3);
}

std::string QIndexText(int index) {
    return FormatQ(QFromIndex(index));
}

double GainFromCode(int code) {
    return (code - kEqGainZeroCode) * 0.1;
}

// The cut is toward zero, so -0.19 dB becomes -1 and gives code 119.
int CodeFromGain(double db) {
    // Held far beyond 0..240 so that the sum cannot overflow.
    return TruncToInt(std::clamp(db * 10.0, -kIndexBound, kIndexBound)) + kEqGainZeroCode;
}

std::string FormatEqGain(int code) {
    double db = GainFromCode(code);
    // The sign follows the code and not the computed gain; below zero the minus comes with the
    // number itself, hence the wider padding.
    if (code >= kEqGainZeroCode) {
        return "+" + PadLeft(Fixed(db, 1), 3) + "dB";
    }
    return PadLeft(Fixed(db, 1), 4) + "dB";
}

std::string_view EqTypeName(int type) {
    if (type < 0 || type >= kEqTypeCount) {
        return {};
    }
    return kEqTypeEnglishNames[static_cast<std::size_t>(type)];
}

// Relies on the shelves and passes standing next to each other in EqType.
bool IsShelfOrPassType(int type) {
    return type >= static_cast<int>(EqType::LowShelf) && type <= static_cast<int>(EqType::HighPass);
}

std::string_view SlopeText(int code) {
    if (code < 0 || code >= kSlopeCount) {
        return {};
    }
    std::string_view name = SlopeNames[static_cast<std::size_t>(code)];
    // Each stored name must hold a character other than a blank, or the substr below would throw.
    std::size_t first = name.find_first_not_of(' ');
    std::size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

std::string_view SlopeSelectorText(int code) {
    if (code < 1 || code > kSelectorSlopeCount) {
        return {};
    }
    return kSlopeSelectorTexts[static_cast<std::size_t>(code - 1)];
}

// A negative code falls to SlopeSelectorText and one above 20 to SlopeText; both answer with an
// empty text.
std::string CrossoverSlopeName(int code) {
    if (code == 0) return "off";
    if (code <= kSelectorSlopeCount) return std::string(SlopeSelectorText(code));
    return std::string(SlopeText(code));
}

int SlopeCode(bool bypassed, int selectorItem) {
    return bypassed ? 0 : selectorItem + 1;
}

int SelectorItemFromSlopeCode(int code) {
    if (code < 1 || code > kSelectorSlopeCount) {
        return -1;
    }
    return code - 1;
}

}  // namespace korvade
