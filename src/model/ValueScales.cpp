/*
 * Converts the panel parameters between record codes, slider positions, values and texts. A code
 * becomes a position by subtracting the offset in kScales, and the position is then clamped and
 * handed to the formula or formatter of its parameter. Ratio and delay also have a way back from a
 * typed value. Nothing here keeps state.
 */
#include "model/ValueScales.h"

#include <algorithm>

#include "model/NumberText.h"

namespace korvade {

namespace {

struct Scale {
    SliderRange range;
    int codeOffset;
};

// Indexed by Param, in its order.
static_assert(static_cast<std::size_t>(Param::Delay) + 1 == kAllParams.size());
// Each row holds minimum, maximum and page step in positions, then the code offset. Where
// positions go below zero the offset is the negated minimum, so codes start at 0: a compressor
// threshold of -180 to 40 has codes 0 to 220. A row out of order would silently give a parameter
// another one's scale.
constexpr std::array<Scale, kAllParams.size()> kScales{{
    {{-280, 120, 6}, 280},     // Gain
    {{-180, 0, 10}, 180},      // GateThreshold
    {{0, 998, 10}, 0},         // GateAttack
    {{9, 998, 10}, 0},         // GateHold
    {{0, 2999, 10}, 0},        // GateRelease
    {{-180, 40, 10}, 180},     // CompThreshold
    {{0, 998, 10}, 0},         // CompAttack
    {{9, 2999, 10}, 0},        // CompRelease
    {{0, kRatioLimit, 1}, 0},  // CompRatio
    {{0, kMaxKnee, 1}, 0},     // CompKnee
    {{0, kMaxDelay, 6}, 0},    // Delay
}};

const Scale& ScaleOf(Param param) {
    return kScales[static_cast<std::size_t>(param)];
}

}  // namespace

std::optional<DelayUnit> DelayUnitFromCode(int code) {
    // Checked before the cast, so callers get only enumerators that DelayUnitName and DelayValue
    // handle.
    if (code < 0 || code > 2) {
        return std::nullopt;
    }
    return static_cast<DelayUnit>(code);
}

std::string_view DelayUnitName(DelayUnit unit) {
    switch (unit) {
        case DelayUnit::Metres:
            return "m";
        case DelayUnit::Feet:
            return "ft";
        case DelayUnit::Milliseconds:
            break;
    }
    return "ms";
}

SliderRange RangeOf(Param param) {
    return ScaleOf(param).range;
}

int CodeOffset(Param param) {
    return ScaleOf(param).codeOffset;
}

int PositionFromCode(Param param, int code) {
    return code - CodeOffset(param);
}

int CodeFromPosition(Param param, int position) {
    return position + CodeOffset(param);
}

int ClampPosition(Param param, int position) {
    SliderRange range = RangeOf(param);
    return std::clamp(position, range.minimum, range.maximum);
}

bool IsCodeInRange(Param param, int code) {
    int position = PositionFromCode(param, code);
    // A position that clamping leaves unchanged lies in the range, both ends included.
    return ClampPosition(param, position) == position;
}

double ValueFromPosition(Param param, int position, DelayUnit unit) {
    // Needed before the ratio case, which uses the position as an array index.
    position = ClampPosition(param, position);
    switch (param) {
        case Param::Gain:
            return GainDb(position);
        case Param::GateThreshold:
        case Param::CompThreshold:
            return position * kThresholdStepDb;
        case Param::CompRatio:
            return kRatioValues[static_cast<std::size_t>(position)];
        case Param::CompKnee:
            return position;
        case Param::Delay:
            return DelayValue(position, unit);
        case Param::GateAttack:
        case Param::GateHold:
        case Param::GateRelease:
        case Param::CompAttack:
        case Param::CompRelease:
            break;
    }
    return position + 1;  // attack, hold and release: position p stands for p + 1 ms
}

std::string TextFromPosition(Param param, int position, DelayUnit unit) {
    position = ClampPosition(param, position);
    switch (param) {
        case Param::Gain:
            return GainText(position);
        case Param::GateThreshold:
        case Param::CompThreshold:
            return ThresholdText(position);
        case Param::GateAttack:
        case Param::GateHold:
        case Param::GateRelease:
            return std::to_string(position + 1) + "ms";
        case Param::CompAttack:
        case Param::CompRelease:
            return PadLeft(std::to_string(position + 1), 3) + "ms";
        case Param::CompRatio:
            return RatioText(position);
        case Param::CompKnee:
            return KneeText(position);
        case Param::Delay:
            return DelayText(position, unit);
    }
    return {};
}

std::string TextFromCode(Param param, int code, DelayUnit unit) {
    // A code out of range gets the text of the nearest end: gain code 500 is position 220, is
    // clamped to 120 and reads "+12.0dB".
    return TextFromPosition(param, PositionFromCode(param, code), unit);
}

double GainDb(int position) {
    if (position >= 0) {
        return position * 0.1;
    }
    int e = -position;
    // The two slopes meet at -20 dB: position -200 gives -20.0, -201 gives -20.5 and -280 gives
    // -60.0.
    if (e <= 200) {
        return -(e * 0.1);
    }
    return -((e - 200) * 0.5 + 20.0);
}

std::string GainText(int position) {
    double db = GainDb(position);
    if (position >= 0) {
        return "+" + PadLeft(Fixed(db, 1), 3) + "dB";
    }
    // The sign is written separately, so the value is negated to keep a second minus out of the
    // text.
    return "-" + PadLeft(Fixed(-db, 1), 3) + "dB";
}

std::string ThresholdText(int position) {
    return SignedFixed(position * kThresholdStepDb, 1) + "dB";
}

std::string RatioText(int index) {
    // RatioText can be called directly with any index, so it does its own clamping before the
    // table access.
    index = std::clamp(index, 0, kRatioLimit);
    if (index == kRatioLimit) {
        return std::string(kRatioLabels[kRatioLimit]);
    }
    return "1:" + std::string(kRatioLabels[static_cast<std::size_t>(index)]);
}

int RatioIndexFromValue(double ratio) {
    for (int i = 0; i < kRatioCount; ++i) {
        // Relies on the table rising, and so rounds a typed ratio up to the next step: 2.2 gives
        // index 6, which is 2.5. Anything below 1.0 gives index 0.
        if (kRatioValues[static_cast<std::size_t>(i)] >= ratio) {
            return i;
        }
    }
    return kRatioLimit;
}

std::string KneeText(int knee) {
    return std::to_string(knee) + "dB";
}

double DelayValue(int samples, DelayUnit unit) {
    const double rate = kSampleRateKHz;
    const double sound = kSpeedOfSound;
    switch (unit) {
        case DelayUnit::Metres:
            // Samples divided by kHz are milliseconds, and times m/s that makes millimetres, hence
            // the 0.001. 441 samples are about 10 ms or 3.435 m.
            return samples * sound / rate * 0.001;
        case DelayUnit::Feet:
            return samples * sound / rate * kMetresToFeet * 0.001;
        case DelayUnit::Milliseconds:
            break;
    }
    return samples / rate;
}

std::string DelayText(int samples, DelayUnit unit) {
    return PadLeft(Fixed(DelayValue(samples, unit), 3), 4) + " " + std::string(DelayUnitName(unit));
}

int DelayCodeFromValue(double value, DelayUnit unit) {
    const double rate = kSampleRateKHz;
    const double sound = kSpeedOfSound;
    double samples = value * rate;
    if (unit == DelayUnit::Metres) {
        samples = value * rate * 1000.0 / sound;
    } else if (unit == DelayUnit::Feet) {
        // Inverts DelayValue: the typed feet are turned into metres, the metres into samples.
        samples = value * rate * 1000.0 / sound * kFeetToMetres;
    }
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(samples > 0.0)) {
        return 0;
    }
    // Must come before the cast, because converting a double too large for int is undefined
    // behaviour.
    if (samples >= kMaxDelay) {
        return kMaxDelay;
    }
    // Drops the fraction: 1 ms is 44.1 samples and is stored as 44.
    return static_cast<int>(samples);
}

}  // namespace korvade
