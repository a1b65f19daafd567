#include "cli/RecordJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/FrequencyScales.h"
#include "model/QuotedText.h"
#include "model/Latin1.h"
#include "model/NumberText.h"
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
    // A control character would reach every terminal that shows the name, and the unit's display.
    // (A zero byte is kept: a name read from a unit may hold one after its text.)
    for (char c : *bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if ((byte >= 0x01 && byte < 0x20) || (byte >= 0x7F && byte < 0xA0))
            throw std::invalid_argument(path + ": a name holds no control character (" + Printable(std::string(1, c)) +
                                        ")");
    }
    if (bytes->size() > field.size())
        throw std::invalid_argument(path + ": longer than " + std::to_string(field.size()) + " characters");
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(bytes->begin(), bytes->end(), field.begin());
}

// What stands beside a code in the JSON, so that a script need not know the code tables: the
// sibling field is named after the code's field with `suffix` appended ("gain" -> "gainDb",
// "type" -> "typeName"). A code without such a reading (out of its range, the compressor's
// "Limit") has no sibling. Reading JSON, a sibling beside its code must say the same, and a
// sibling whose code is left out gives the code.
class Beside {
public:
    explicit Beside(const char* suffix) : suffix_(suffix) {}
    virtual ~Beside() = default;
    const char* Suffix() const { return suffix_; }
    // The sibling's value for a code; none when the code has no reading.
    virtual std::optional<json> Show(int code) const = 0;
    // Whether `given` says what `code` says.
    virtual bool Agrees(const json& given, int code) const = 0;
    // The code `given` says, among 0..maxCode. Throws std::invalid_argument with the reason, the
    // sibling's path put in front by the caller.
    virtual int CodeOf(const json& given, int maxCode) const = 0;

private:
    const char* suffix_;
};

// A value in the user's unit, given to `decimals` places: the parameter's resolution as the
// panels show it.
class UserUnit : public Beside {
public:
    UserUnit(const char* suffix, int decimals, std::optional<double> (*value)(int code))
        : Beside(suffix), decimals_(decimals), value_(value) {}
    std::optional<json> Show(int code) const override {
        const std::optional<double> value = value_(code);
        if (!value) return std::nullopt;
        if (decimals_ == 0) return json(std::llround(*value));
        return json(RoundedValue(*value, decimals_));
    }
    bool Agrees(const json& given, int code) const override {
        const std::optional<double> value = value_(code);
        return value && given.is_number() && std::abs(given.get<double>() - RoundedValue(*value, decimals_)) < HalfStep();
    }
    int CodeOf(const json& given, int maxCode) const override {
        if (!given.is_number()) throw std::invalid_argument("expected a number");
        const double wanted = given.get<double>();
        // The scales are small tables: the nearest step wins, as a panel's field takes a typed
        // value, and what is written is shown again as that step. A value beyond either end of
        // the scale is refused.
        std::optional<int> best;
        double bestDistance = std::numeric_limits<double>::infinity();
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (int code = 0; code <= maxCode; ++code) {
            const std::optional<double> value = value_(code);
            if (!value) continue;
            const double shown = RoundedValue(*value, decimals_);
            lowest = std::min(lowest, shown);
            highest = std::max(highest, shown);
            const double distance = std::abs(shown - wanted);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = code;
            }
        }
        if (!best) throw std::invalid_argument("has no value");
        if (!(wanted > lowest - HalfStep() && wanted < highest + HalfStep()))
            throw std::invalid_argument(given.dump() + " is outside " + json(lowest).dump() + " to " +
                                        json(highest).dump());
        return *best;
    }

private:
    double HalfStep() const { return 0.5 * std::pow(10.0, -decimals_); }
    int decimals_;
    std::optional<double> (*value_)(int code);
};

// An enumeration: each code's name. Names are compared without letter case and blanks.
class EnumNames : public Beside {
public:
    EnumNames(const char* suffix, std::string (*name)(int code), int count)
        : Beside(suffix), name_(name), count_(count) {}
    std::optional<json> Show(int code) const override {
        if (code < 0 || code >= count_) return std::nullopt;
        return json(name_(code));
    }
    bool Agrees(const json& given, int code) const override {
        return code >= 0 && code < count_ && given.is_string() && Plain(given.get<std::string>()) == Plain(name_(code));
    }
    int CodeOf(const json& given, int maxCode) const override {
        if (!given.is_string()) throw std::invalid_argument("expected text");
        std::string names;
        for (int code = 0; code < count_ && code <= maxCode; ++code) {
            if (Agrees(given, code)) return code;
            names += (code ? ", " : "") + name_(code);
        }
        throw std::invalid_argument(given.dump() + " is none of " + names);
    }

private:
    static std::string Plain(const std::string& text) {
        std::string plain;
        for (char c : text)
            if (c != ' ') plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return plain;
    }
    std::string (*name_)(int code);
    int count_;
};

// A bit mask as the list of what its bits stand for (channels, bands), in bit order.
class MaskNames : public Beside {
public:
    MaskNames(const char* suffix, std::vector<json> labels) : Beside(suffix), labels_(std::move(labels)) {}
    std::optional<json> Show(int code) const override {
        if (code >> labels_.size()) return std::nullopt;  // a bit that stands for nothing
        json list = json::array();
        for (std::size_t bit = 0; bit < labels_.size(); ++bit)
            if ((code >> bit) & 1) list.push_back(labels_[bit]);
        return list;
    }
    bool Agrees(const json& given, int code) const override {
        try {
            return CodeOf(given, std::numeric_limits<std::uint16_t>::max()) == code;
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    int CodeOf(const json& given, int) const override {
        if (!given.is_array()) throw std::invalid_argument("expected a list");
        int code = 0;
        for (const json& item : given) {
            auto at = std::find(labels_.begin(), labels_.end(), item);
            if (at == labels_.end()) {
                std::string names;
                for (const json& label : labels_) names += (names.empty() ? "" : ", ") + label.dump();
                throw std::invalid_argument(item.dump() + " is none of " + names);
            }
            code |= 1 << (at - labels_.begin());
        }
        return code;
    }

private:
    std::vector<json> labels_;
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

std::string SourceName(int code) { return code == 0 ? "analog" : "digital"; }
std::string PolarityName(int code) { return code == 0 ? "normal" : "inverse"; }
std::string BandTypeName(int code) { return std::string(EqTypeName(code)); }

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
const EnumNames kSourceName{"Name", SourceName, 2};
const EnumNames kPolarityName{"Name", PolarityName, 2};
const EnumNames kSlopeName{"Name", CrossoverSlopeName, kSlopeCount};
const EnumNames kBandTypeName{"Name", BandTypeName, kEqTypeCount};
const MaskNames kInputNames{"Names", {"InA", "InB", "InC", "InD"}};
const MaskNames kOutputNames{"Names", {"Out1", "Out2", "Out3", "Out4"}};
const MaskNames kBypassedBands{"Bands", {1, 2, 3, 4, 5, 6, 7}};

// The sibling of a field: "gain" -> "gainDb"; an element of a list of codes has its sibling in a
// list of its own: "peqBypassMask[2]" -> "peqBypassMaskBands[2]".
std::string SiblingPath(const std::string& path, const Beside& beside) {
    if (path.ends_with(']')) {
        const std::size_t open = path.rfind('[');
        return path.substr(0, open) + beside.Suffix() + path.substr(open);
    }
    return path + beside.Suffix();
}

// Walks the JSON against the record layout. For reading the record into JSON and for writing
// JSON into the record the same field list is used, so the two stay in step.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Word(const std::string& path, std::size_t offset, const Beside* beside) = 0;
    virtual void Byte(const std::string& path, std::size_t offset, const Beside* beside) = 0;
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
        v.Word(p + "source", b + rec::in::Source, &kSourceName);
        v.Word(p + "gate.attack", b + rec::in::Gate + rec::gate::Attack, &kGateAttackMs);
        v.Word(p + "gate.release", b + rec::in::Gate + rec::gate::Release, &kGateReleaseMs);
        v.Word(p + "gate.hold", b + rec::in::Gate + rec::gate::Hold, &kGateHoldMs);
        v.Word(p + "gate.threshold", b + rec::in::Gate + rec::gate::Threshold, &kGateThresholdDb);
        v.Word(p + "gain", b + rec::in::Gain, &kGainDb);
        v.Word(p + "polarity", b + rec::in::Polarity, &kPolarityName);
        v.Word(p + "linkMask", b + rec::in::LinkMask, &kInputNames);
    }
    for (int k = 0; k < kOutputs; ++k) {
        int c = kInputs + k;
        std::string p = "outputs[" + std::to_string(k) + "].";
        std::size_t b = PresetRecord::ChannelBase(c);
        v.Name(p + "name", b + rec::out::Name, rec::kNameSize);
        v.Word(p + "matrixMask", b + rec::out::MatrixMask, &kInputNames);
        v.Word(p + "highPassFreq", b + rec::out::HighPassFreq, &kFrequencyHz);
        v.Word(p + "lowPassFreq", b + rec::out::LowPassFreq, &kFrequencyHz);
        v.Byte(p + "highPassType", b + rec::out::HighPassType, &kSlopeName);
        v.Byte(p + "lowPassType", b + rec::out::LowPassType, &kSlopeName);
        for (int m = 0; m < kBands; ++m) {
            std::string q = p + "bands[" + std::to_string(m) + "].";
            std::size_t bb = PresetRecord::BandBase(c, m);
            v.Word(q + "gain", bb + rec::band::Gain, &kEqGainDb);
            v.Word(q + "freq", bb + rec::band::Freq, &kFrequencyHz);
            v.Byte(q + "q", bb + rec::band::Q, &kQFactor);
            v.Byte(q + "type", bb + rec::band::Type, &kBandTypeName);
        }
        std::size_t cb = b + rec::out::Comp;
        v.Byte(p + "comp.ratio", cb + rec::comp::Ratio, &kCompRatio);
        v.Byte(p + "comp.knee", cb + rec::comp::Knee, &kCompKneeDb);
        v.Word(p + "comp.attack", cb + rec::comp::Attack, &kCompAttackMs);
        v.Word(p + "comp.release", cb + rec::comp::Release, &kCompReleaseMs);
        v.Word(p + "comp.threshold", cb + rec::comp::Threshold, &kCompThresholdDb);
        v.Word(p + "gain", b + rec::out::Gain, &kGainDb);
        v.Word(p + "polarity", b + rec::out::Polarity, &kPolarityName);
        v.Word(p + "delay", b + rec::out::Delay, &kDelayMs);
        v.Word(p + "linkMask", b + rec::out::LinkMask, &kOutputNames);
    }
    v.Word("inputMuteMask", rec::InputMuteMask, &kInputNames);
    v.Word("outputMuteMask", rec::OutputMuteMask, &kOutputNames);
    for (int k = 0; k < kOutputs; ++k)
        v.Word("peqBypassMask[" + std::to_string(k) + "]", rec::PeqBypassMask + 2 * static_cast<std::size_t>(k),
               &kBypassedBands);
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
    void Word(const std::string& path, std::size_t offset, const Beside* beside) override {
        Code(path, r_.Word(offset), beside);
    }
    void Byte(const std::string& path, std::size_t offset, const Beside* beside) override {
        Code(path, r_.bytes[offset], beside);
    }
    void Name(const std::string& path, std::size_t offset, std::size_t size) override {
        Put(path, NameToUtf8(std::span<const std::uint8_t>(r_.bytes.data() + offset, size)));
    }

private:
    void Code(const std::string& path, int code, const Beside* beside) {
        Put(path, code);
        if (!beside) return;
        if (std::optional<json> shown = beside->Show(code)) Put(SiblingPath(path, *beside), *shown);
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
    void Word(const std::string& path, std::size_t offset, const Beside* beside) override {
        const std::uint16_t max = std::numeric_limits<std::uint16_t>::max();
        const auto given = Number(path, max);
        if (given) r_.SetWord(offset, static_cast<std::uint16_t>(*given));
        if (auto code = Sibling(path, r_.Word(offset), given.has_value(), beside, max))
            r_.SetWord(offset, static_cast<std::uint16_t>(*code));
    }
    void Byte(const std::string& path, std::size_t offset, const Beside* beside) override {
        const std::uint8_t max = std::numeric_limits<std::uint8_t>::max();
        const auto given = Number(path, max);
        if (given) r_.bytes[offset] = static_cast<std::uint8_t>(*given);
        if (auto code = Sibling(path, r_.bytes[offset], given.has_value(), beside, max))
            r_.bytes[offset] = static_cast<std::uint8_t>(*code);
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
    // The codes are what is written: a sibling beside its code must say the same, so that an
    // edited value is refused rather than silently dropped. A sibling without its code gives it.
    std::optional<int> Sibling(const std::string& path, int code, bool codeGiven, const Beside* beside, int maxCode) {
        if (!beside) return std::nullopt;
        const std::string sibling = SiblingPath(path, *beside);
        auto ptr = PointerOf(sibling);
        seen_.push_back(ptr.to_string());
        // null stands for no reading: a list of readings holds it where a code has none.
        if (!j_.contains(ptr) || j_.at(ptr).is_null()) return std::nullopt;
        const json& v = j_.at(ptr);
        if (!codeGiven) {
            try {
                return beside->CodeOf(v, maxCode);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(sibling + ": " + e.what());
            }
        }
        if (beside->Agrees(v, code)) return std::nullopt;
        const std::optional<json> shown = beside->Show(code);
        throw std::invalid_argument(sibling + ": " + v.dump() + " does not agree with " + path + " " +
                                    std::to_string(code) + (shown ? " (" + shown->dump() + ")" : "") +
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
        throw std::invalid_argument("unknown field " + Printable(pointer.empty() ? std::string("/") : pointer));
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // A key holding a pointer's separator would pass for a path of several fields.
            if (key.find_first_of("/~") != std::string::npos)
                throw std::invalid_argument("unknown field " + Printable(pointer + "/" + key));
            CheckKnown(value, pointer + "/" + key, known);
        }
    } else {
        for (std::size_t i = 0; i < node.size(); ++i) CheckKnown(node[i], pointer + "/" + std::to_string(i), known);
    }
}

}  // namespace

ordered_json BandToJson(const PeqBand& band) {
    ordered_json j = ordered_json::object();
    auto put = [&j](const char* name, int code, const Beside& beside) {
        j[name] = code;
        if (std::optional<json> shown = beside.Show(code)) j[std::string(name) + beside.Suffix()] = *shown;
    };
    put("type", band.type, kBandTypeName);
    put("freq", band.freq, kFrequencyHz);
    put("q", band.q, kQFactor);
    put("gain", band.gain, kEqGainDb);
    return j;
}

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
