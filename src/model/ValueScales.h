#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

// The scales of the dynamics, gain and delay parameters: how a record code becomes a slider
// position, a value in the user's unit and the text shown beside the slider, and back.
//
// Every parameter is shown through a slider (or a step button pair) whose integer position is the
// code plus a fixed offset, so that position 0 is a natural zero of the scale. Functions that take
// a position or a code of a `Param` first limit it to the slider's range, as the slider itself does,
// so a text always shows what the panel would show. Use `IsCodeInRange` to tell such codes apart.

namespace korvade {

enum class Param {
    Gain,  // input and output gain
    GateThreshold,
    GateAttack,
    GateHold,
    GateRelease,
    CompThreshold,
    CompAttack,
    CompRelease,
    CompRatio,  // step buttons, position = ratio table index
    CompKnee,   // step buttons, position = knee in dB
    Delay,      // samples at 44.1 kHz
};

inline constexpr std::array<Param, 11> kAllParams{
    Param::Gain,        Param::GateThreshold, Param::GateAttack, Param::GateHold,
    Param::GateRelease, Param::CompThreshold, Param::CompAttack, Param::CompRelease,
    Param::CompRatio,   Param::CompKnee,      Param::Delay,
};

// The unit in which delays are shown and typed (record field `delayUnit`).
enum class DelayUnit { Milliseconds = 0, Metres = 1, Feet = 2 };

// The unit of a `delayUnit` code, or nothing for a code other than 0, 1 or 2.
std::optional<DelayUnit> DelayUnitFromCode(int code);

// The caption of a unit: "ms", "m" or "ft".
std::string_view DelayUnitName(DelayUnit unit);

// A slider's (or step buttons') range and page step, in positions.
struct SliderRange {
    int minimum;
    int maximum;
    int pageStep;
};

SliderRange RangeOf(Param param);

// code = position + CodeOffset(param).
int CodeOffset(Param param);
int PositionFromCode(Param param, int code);
int CodeFromPosition(Param param, int position);

// The position limited to the slider's range.
int ClampPosition(Param param, int position);

bool IsCodeInRange(Param param, int code);

// The value in the user's unit: dB for gain, thresholds and knee; ms for attack, hold and release;
// the numeric ratio for the ratio (20.1 for "Limit"); the delay in `unit`.
double ValueFromPosition(Param param, int position, DelayUnit unit = DelayUnit::Milliseconds);

// The text a slider move writes into the value field.
std::string TextFromPosition(Param param, int position, DelayUnit unit = DelayUnit::Milliseconds);
std::string TextFromCode(Param param, int code, DelayUnit unit = DelayUnit::Milliseconds);

// --- Gain: position -280..120. From 0 up 0.1 dB per step; below 0 0.1 dB per step down to -20 dB,
// then 0.5 dB per step down to -60 dB.
double GainDb(int position);
std::string GainText(int position);  // "+12.0dB", "-20.5dB"

// --- Gate and compressor thresholds: position x 0.5 dB.
inline constexpr double kThresholdStepDb = 0.5;
inline constexpr double kThresholdMinDb = -90.0;
inline constexpr double kThresholdMaxDb = 20.0;
std::string ThresholdText(int position);  // "%+1.1fdB": "-90.0dB", "+0.0dB"

// --- Compressor ratio.
inline constexpr int kRatioCount = 16;
inline constexpr int kRatioLimit = 15;  // "Limit"
inline constexpr std::array<std::string_view, kRatioCount> kRatioLabels{
    "1.0", "1.1", "1.3", "1.5", "1.7", "2.0", "2.5", "3.0", "3.5", "4.0", "5.0", "6.0", "8.0", "10", "20", "Limit",
};
// The numeric ratios; 20.1 for "Limit" only serves to match typed ratios.
inline constexpr std::array<double, kRatioCount> kRatioValues{
    1.0, 1.1, 1.3, 1.5, 1.7, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 20.0, 20.1,
};
std::string RatioText(int index);  // "1:" + label, "Limit" for 15
// The first index whose ratio is at least `ratio`; 15 ("Limit") beyond 20.1.
int RatioIndexFromValue(double ratio);

// --- Compressor knee: 0..12 dB.
inline constexpr int kMaxKnee = 12;
std::string KneeText(int knee);  // "%ddB"

// --- Delay: code = samples at 44.1 kHz, 0..29988 (680 ms).
inline constexpr float kSampleRateKHz = 44.1f;
inline constexpr float kSpeedOfSound = 343.5f;  // m/s
inline constexpr double kMetresToFeet = 3.2808;
inline constexpr double kFeetToMetres = 0.30480370641307;
inline constexpr int kMaxDelay = 29988;

double DelayValue(int samples, DelayUnit unit);
std::string DelayText(int samples, DelayUnit unit);  // "%4.3f ms", "%4.3f m", "%4.3f ft"
// A typed delay in `unit` cut toward zero to a whole sample and limited to 0..29988.
int DelayCodeFromValue(double value, DelayUnit unit);

}  // namespace korvade
