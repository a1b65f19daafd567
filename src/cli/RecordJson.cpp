#include "cli/RecordJson.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "model/ValueScales.h"

namespace korvade {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Name bytes as text: 8-bit characters (Latin-1) to UTF-8, trailing NULs dropped.
std::string NameToUtf8(std::span<const std::uint8_t> field) {
    std::size_t end = field.size();
    while (end > 0 && field[end - 1] == 0) --end;
    return Utf8FromLatin1(std::string_view(reinterpret_cast<const char*>(field.data()), end));
}

void NameFromUtf8(const std::string& path, const std::string& text, std::span<std::uint8_t> field) {
    std::optional<std::string> bytes = Latin1FromUtf8(text);
    if (!bytes) throw std::invalid_argument(path + ": only Latin-1 characters can be stored in a name");
    if (bytes->size() > field.size())
        throw std::invalid_argument(path + ": longer than " + std::to_string(field.size()) + " characters");
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(bytes->begin(), bytes->end(), field.begin());
}

// How a field's code reads in the user's unit: the sibling field that carries it is the field's
// name with `suffix` ("gain" -> "gainDb"), given to `decimals` places; a code without such a value
// (out of its range, the compressor's "Limit") has no sibling.
struct UserUnit {
    const char* suffix;
    int decimals;
    std::optional<double> (*value)(int code);
};

template <Param P>
std::optional<double> ScaleValue(int code) {
    if (!IsCodeInRange(P, code)) return std::nullopt;
    return ValueFromPosition(P, PositionFromCode(P, code));
}

std::optional<double> RatioValue(int code) {
    if (code == kRatioLimit) return std::nullopt;
    return ScaleValue<Param::CompRatio>(code);
}

std::optional<double> FrequencyValue(int code) {
    if (code < 0 || code > kMaxFreqIndex) return std::nullopt;
    return FreqFromIndex(code);
}

std::optional<double> QValue(int code) {
    if (code < 0 || code > kMaxQIndex) return std::nullopt;
    return QFromIndex(code);
}

std::optional<double> EqGainValue(int code) {
    if (code < 0 || code > kMaxEqGainCode) return std::nullopt;
    return GainFromCode(code);
}

const UserUnit kGainDb{"Db", 1, ScaleValue<Param::Gain>};
const UserUnit kGateThresholdDb{"Db", 1, ScaleValue<Param::GateThreshold>};
const UserUnit kGateAttackMs{"Ms", 0, ScaleValue<Param::GateAttack>};
const UserUnit kGateHoldMs{"Ms", 0, ScaleValue<Param::GateHold>};
const UserUnit kGateReleaseMs{"Ms", 0, ScaleValue<Param::GateRelease>};
const UserUnit kCompThresholdDb{"Db", 1, ScaleValue<Param::CompThreshold>};
const UserUnit kCompAttackMs{"Ms", 0, ScaleValue<Param::CompAttack>};
const UserUnit kCompReleaseMs{"Ms", 0, ScaleValue<Param::CompRelease>};
const UserUnit kCompRatio{"ToOne", 1, RatioValue};
const UserUnit kCompKneeDb{"Db", 0, ScaleValue<Param::CompKnee>};
const UserUnit kDelayMs{"Ms", 3, ScaleValue<Param::Delay>};
const UserUnit kFrequencyHz{"Hz", 1, FrequencyValue};
const UserUnit kQFactor{"Factor", 2, QValue};
const UserUnit kEqGainDb{"Db", 1, EqGainValue};

// The value as the sibling field gives it: rounded to the unit's places, without a negative zero.
double Shown(const UserUnit& unit, double value) {
    const double scale = std::pow(10.0, unit.decimals);
    return std::round(value * scale) / scale + 0.0;
}

// Walks the JSON against the record layout. For reading the record into JSON and for writing
// JSON into the record the same field list is used, so the two stay in step.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Word(const std::string& path, std::size_t offset, const UserUnit* unit) = 0;
    virtual void Byte(const std::string& path, std::size_t offset, const UserUnit* unit) = 0;
    virtual void Name(const std::string& path, std::size_t offset, std::size_t size) = 0;
    void Word(const std::string& path, std::size_t offset) { Word(path, offset, nullptr); }
    void Byte(const std::string& path, std::size_t offset) { Byte(path, offset, nullptr); }
};

void VisitImage(FieldVisitor& v) {
    v.Name("presetName", rec::PresetName, rec::kPresetNameSize);
    for (int c = 0; c < kInputs; ++c) {
        std::string p = "inputs[" + std::to_string(c) + "].";
        std::size_t b = PresetRecord::ChannelBase(c);
        v.Name(p + "name", b + rec::in::Name, rec::kNameSize);
        v.Word(p + "source", b + rec::in::Source);
        v.Word(p + "gate.attack", b + rec::in::Gate + rec::gate::Attack, &kGateAttackMs);
        v.Word(p + "gate.release", b + rec::in::Gate + rec::gate::Release, &kGateReleaseMs);
        v.Word(p + "gate.hold", b + rec::in::Gate + rec::gate::Hold, &kGateHoldMs);
        v.Word(p + "gate.threshold", b + rec::in::Gate + rec::gate::Threshold, &kGateThresholdDb);
        v.Word(p + "gain", b + rec::in::Gain, &kGainDb);
        v.Word(p + "polarity", b + rec::in::Polarity);
        v.Word(p + "linkMask", b + rec::in::LinkMask);
    }
    for (int k = 0; k < kOutputs; ++k) {
        int c = kInputs + k;
        std::string p = "outputs[" + std::to_string(k) + "].";
        std::size_t b = PresetRecord::ChannelBase(c);
        v.Name(p + "name", b + rec::out::Name, rec::kNameSize);
        v.Word(p + "matrixMask", b + rec::out::MatrixMask);
        v.Word(p + "highPassFreq", b + rec::out::HighPassFreq, &kFrequencyHz);
        v.Word(p + "lowPassFreq", b + rec::out::LowPassFreq, &kFrequencyHz);
        v.Byte(p + "highPassType", b + rec::out::HighPassType);
        v.Byte(p + "lowPassType", b + rec::out::LowPassType);
        for (int m = 0; m < kBands; ++m) {
            std::string q = p + "bands[" + std::to_string(m) + "].";
            std::size_t bb = PresetRecord::BandBase(c, m);
            v.Word(q + "gain", bb + rec::band::Gain, &kEqGainDb);
            v.Word(q + "freq", bb + rec::band::Freq, &kFrequencyHz);
            v.Byte(q + "q", bb + rec::band::Q, &kQFactor);
            v.Byte(q + "type", bb + rec::band::Type);
        }
        std::size_t cb = b + rec::out::Comp;
        v.Byte(p + "comp.ratio", cb + rec::comp::Ratio, &kCompRatio);
        v.Byte(p + "comp.knee", cb + rec::comp::Knee, &kCompKneeDb);
        v.Word(p + "comp.attack", cb + rec::comp::Attack, &kCompAttackMs);
        v.Word(p + "comp.release", cb + rec::comp::Release, &kCompReleaseMs);
        v.Word(p + "comp.threshold", cb + rec::comp::Threshold, &kCompThresholdDb);
        v.Word(p + "gain", b + rec::out::Gain, &kGainDb);
        v.Word(p + "polarity", b + rec::out::Polarity);
        v.Word(p + "delay", b + rec::out::Delay, &kDelayMs);
        v.Word(p + "linkMask", b + rec::out::LinkMask);
    }
    v.Word("inputMuteMask", rec::InputMuteMask);
    v.Word("outputMuteMask", rec::OutputMuteMask);
    for (int k = 0; k < kOutputs; ++k)
        v.Word("peqBypassMask[" + std::to_string(k) + "]", rec::PeqBypassMask + 2 * static_cast<std::size_t>(k));
}

// The unit-wide fields the unit runs with but a preset file does not hold.
void VisitUnitWide(FieldVisitor& v) {
    v.Word("testSignal", rec::TestSignal);
    v.Word("sineFreqIndex", rec::SineFreqIndex);
    v.Word("delayUnit", rec::DelayUnit);
    v.Word("memoryMode", rec::MemoryMode);
    v.Word("eqBypassMask", rec::EqBypassMask);
}

// "outputs[1].bands[3].gain" -> JSON pointer "/outputs/1/bands/3/gain".
json::json_pointer PointerOf(const std::string& path) {
    std::string p = "/";
    for (char ch : path) {
        if (ch == '.' || ch == '[') {
            p.push_back('/');
        } else if (ch != ']') {
            p.push_back(ch);
        }
    }
    return json::json_pointer(p);
}

class ToJson : public FieldVisitor {
public:
    ToJson(const PresetRecord& r, ordered_json& j) : r_(r), j_(j) {}
    void Word(const std::string& path, std::size_t offset, const UserUnit* unit) override {
        Code(path, r_.Word(offset), unit);
    }
    void Byte(const std::string& path, std::size_t offset, const UserUnit* unit) override {
        Code(path, r_.bytes[offset], unit);
    }
    void Name(const std::string& path, std::size_t offset, std::size_t size) override {
        Put(path, NameToUtf8(std::span<const std::uint8_t>(r_.bytes.data() + offset, size)));
    }

private:
    void Code(const std::string& path, int code, const UserUnit* unit) {
        Put(path, code);
        if (!unit) return;
        auto value = unit->value(code);
        if (!value) return;
        if (unit->decimals == 0)
            Put(path + unit->suffix, std::llround(*value));
        else
            Put(path + unit->suffix, Shown(*unit, *value));
    }
    template <typename T>
    void Put(const std::string& path, T value) {
        j_[ordered_json::json_pointer(PointerOf(path).to_string())] = value;
    }
    const PresetRecord& r_;
    ordered_json& j_;
};

class FromJson : public FieldVisitor {
public:
    FromJson(const json& j, PresetRecord& r) : j_(j), r_(r) {}
    void Word(const std::string& path, std::size_t offset, const UserUnit* unit) override {
        if (auto v = Number(path, std::numeric_limits<std::uint16_t>::max())) r_.SetWord(offset, static_cast<std::uint16_t>(*v));
        if (unit) CheckUserValue(path, r_.Word(offset), *unit);
    }
    void Byte(const std::string& path, std::size_t offset, const UserUnit* unit) override {
        if (auto v = Number(path, std::numeric_limits<std::uint8_t>::max())) r_.bytes[offset] = static_cast<std::uint8_t>(*v);
        if (unit) CheckUserValue(path, r_.bytes[offset], *unit);
    }
    void Name(const std::string& path, std::size_t offset, std::size_t size) override {
        auto ptr = PointerOf(path);
        seen_.push_back(ptr.to_string());
        if (!j_.contains(ptr)) return;
        const json& v = j_.at(ptr);
        if (!v.is_string()) throw std::invalid_argument(path + ": expected text");
        NameFromUtf8(path, v.get<std::string>(), std::span<std::uint8_t>(r_.bytes.data() + offset, size));
    }
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    std::optional<std::uint64_t> Number(const std::string& path, std::uint64_t max) {
        auto ptr = PointerOf(path);
        seen_.push_back(ptr.to_string());
        if (!j_.contains(ptr)) return std::nullopt;
        const json& v = j_.at(ptr);
        if (!v.is_number_integer()) throw std::invalid_argument(path + ": expected a whole number");
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > max : v.get<std::int64_t>() < 0 || v.get<std::uint64_t>() > max)
            throw std::invalid_argument(path + ": " + v.dump() + " does not fit (0 to " + std::to_string(max) + ")");
        return v.get<std::uint64_t>();
    }
    // The codes are what is written: a value in the user's unit beside one must say the same, so
    // that an edited value is refused rather than silently dropped.
    void CheckUserValue(const std::string& path, int code, const UserUnit& unit) {
        const std::string sibling = path + unit.suffix;
        auto ptr = PointerOf(sibling);
        seen_.push_back(ptr.to_string());
        if (!j_.contains(ptr)) return;
        const json& v = j_.at(ptr);
        if (!v.is_number()) throw std::invalid_argument(sibling + ": expected a number");
        const double given = v.get<double>();
        std::optional<double> value = unit.value(code);
        const double halfStep = 0.5 * std::pow(10.0, -unit.decimals);
        if (!value || !(std::abs(given - Shown(unit, *value)) < halfStep))
            throw std::invalid_argument(sibling + ": " + v.dump() + " does not agree with " + path + " " +
                                        std::to_string(code) + (value ? " (" + json(Shown(unit, *value)).dump() + ")" : "") +
                                        "; the code is what is written: change " + path + " or leave " + sibling + " out");
    }
    const json& j_;
    PresetRecord& r_;
    std::vector<std::string> seen_;
};

// Refuses anything in `j` that is neither a known field nor an object or array on the way to one.
void CheckKnown(const json& node, const std::string& pointer, const std::vector<std::string>& known) {
    bool isField = std::find(known.begin(), known.end(), pointer) != known.end();
    if (isField) return;
    bool onTheWay = std::any_of(known.begin(), known.end(),
                                [&](const std::string& k) { return k.starts_with(pointer + "/"); });
    if (!onTheWay || !(node.is_object() || node.is_array()))
        throw std::invalid_argument("unknown field " + (pointer.empty() ? std::string("/") : pointer));
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // A key holding a pointer's separator would pass for a path of several fields.
            if (key.find_first_of("/~") != std::string::npos)
                throw std::invalid_argument("unknown field " + pointer + "/" + key);
            CheckKnown(value, pointer + "/" + key, known);
        }
    } else {
        for (std::size_t i = 0; i < node.size(); ++i) CheckKnown(node[i], pointer + "/" + std::to_string(i), known);
    }
}

}  // namespace

ordered_json ImageToJson(const PresetRecord& record) {
    ordered_json j = ordered_json::object();
    ToJson v(record, j);
    VisitImage(v);
    return j;
}

ordered_json UnitToJson(const PresetRecord& record) {
    ordered_json j = ImageToJson(record);
    ToJson v(record, j);
    VisitUnitWide(v);
    return j;
}

void ImageFromJson(const json& j, PresetRecord& record) {
    if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
    PresetRecord result = record;
    FromJson v(j, result);
    VisitImage(v);
    // What `read --json` adds about the unit is checked but has no place in the image.
    PresetRecord scratch;
    FromJson unitWide(j, scratch);
    VisitUnitWide(unitWide);
    std::vector<std::string> known = v.Seen();
    known.insert(known.end(), unitWide.Seen().begin(), unitWide.Seen().end());
    CheckKnown(j, "", known);
    record = result;
}

}  // namespace korvade
