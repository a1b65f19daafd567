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
#include "model/RecordFields.h"
#include "model/ValueScales.h"

namespace korvade {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Name bytes as JSON text: 8-bit characters (Latin-1) to UTF-8, every byte up to the last that is
// not NUL. Unlike a name shown to people (NameText, cut at the first NUL), JSON gives back the bytes
// it was read from: a NUL after a name's text survives the way back into a record.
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
    explicit UserUnit(FieldScale scale) : Beside(UnitOf(scale)->suffix), decimals_(UnitOf(scale)->decimals), scale_(scale) {}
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
    std::optional<double> value_(int code) const { return ValueOf(scale_, code); }
    int decimals_;
    FieldScale scale_;
};

// An enumeration: each code's name. Names are compared without letter case and blanks.
class EnumNames : public Beside {
public:
    explicit EnumNames(FieldScale scale)
        : Beside(UnitOf(scale)->suffix), scale_(scale), count_(RangeOf(scale)->maximum + 1) {}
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
    std::string name_(int code) const { return ChoiceName(scale_, code).value_or(""); }
    FieldScale scale_;
    int count_;
};

// A bit mask as the list of what its bits stand for (channels, bands), in bit order.
class MaskNames : public Beside {
public:
    MaskNames(FieldScale scale, std::vector<json> labels) : Beside(UnitOf(scale)->suffix), labels_(std::move(labels)) {}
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

const UserUnit kGainDb{FieldScale(Param::Gain)};
const UserUnit kGateThresholdDb{FieldScale(Param::GateThreshold)};
const UserUnit kGateAttackMs{FieldScale(Param::GateAttack)};
const UserUnit kGateHoldMs{FieldScale(Param::GateHold)};
const UserUnit kGateReleaseMs{FieldScale(Param::GateRelease)};
const UserUnit kCompThresholdDb{FieldScale(Param::CompThreshold)};
const UserUnit kCompAttackMs{FieldScale(Param::CompAttack)};
const UserUnit kCompReleaseMs{FieldScale(Param::CompRelease)};
const UserUnit kCompRatio{FieldScale(Param::CompRatio)};
const UserUnit kCompKneeDb{FieldScale(Param::CompKnee)};
const UserUnit kDelayMs{FieldScale(Param::Delay)};
const UserUnit kFrequencyHz{ScaleKind::Frequency};
const UserUnit kQFactor{ScaleKind::QIndex};
const UserUnit kEqGainDb{ScaleKind::EqGain};
const EnumNames kSourceName{ScaleKind::Source};
const EnumNames kPolarityName{ScaleKind::Polarity};
const EnumNames kSlopeName{ScaleKind::Slope};
const EnumNames kBandTypeName{ScaleKind::BandType};
const MaskNames kInputNames{ScaleKind::Inputs, {"InA", "InB", "InC", "InD"}};
const MaskNames kOutputNames{ScaleKind::Outputs, {"Out1", "Out2", "Out3", "Out4"}};
const MaskNames kBypassedBands{ScaleKind::Bands, {1, 2, 3, 4, 5, 6, 7}};

// The reading beside the codes of a scale; none for a bare code.
const Beside* BesideOf(FieldScale scale) {
    switch (scale.kind) {
        case ScaleKind::Panel:
            switch (scale.param) {
                case Param::Gain: return &kGainDb;
                case Param::GateThreshold: return &kGateThresholdDb;
                case Param::GateAttack: return &kGateAttackMs;
                case Param::GateHold: return &kGateHoldMs;
                case Param::GateRelease: return &kGateReleaseMs;
                case Param::CompThreshold: return &kCompThresholdDb;
                case Param::CompAttack: return &kCompAttackMs;
                case Param::CompRelease: return &kCompReleaseMs;
                case Param::CompRatio: return &kCompRatio;
                case Param::CompKnee: return &kCompKneeDb;
                case Param::Delay: return &kDelayMs;
            }
            return nullptr;
        case ScaleKind::Frequency: return &kFrequencyHz;
        case ScaleKind::QIndex: return &kQFactor;
        case ScaleKind::EqGain: return &kEqGainDb;
        case ScaleKind::Source: return &kSourceName;
        case ScaleKind::Polarity: return &kPolarityName;
        case ScaleKind::Slope: return &kSlopeName;
        case ScaleKind::BandType: return &kBandTypeName;
        case ScaleKind::Inputs: return &kInputNames;
        case ScaleKind::Outputs: return &kOutputNames;
        case ScaleKind::Bands: return &kBypassedBands;
        case ScaleKind::Name:
        case ScaleKind::Code: return nullptr;
    }
    return nullptr;
}

// The sibling of a field: "gain" -> "gainDb"; an element of a list of codes has its sibling in a
// list of its own: "peqBypassMask[2]" -> "peqBypassMaskBands[2]".
std::string SiblingPath(const std::string& path, const Beside& beside) {
    if (path.ends_with(']')) {
        const std::size_t open = path.rfind('[');
        return path.substr(0, open) + beside.Suffix() + path.substr(open);
    }
    return path + beside.Suffix();
}

// Walks the JSON against the record's table of fields. Reading the record into JSON and writing
// JSON into the record visit the same fields, so the two stay in step.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Word(const std::string& path, std::size_t offset, const Beside* beside) = 0;
    virtual void Byte(const std::string& path, std::size_t offset, const Beside* beside) = 0;
    virtual void Name(const std::string& path, std::size_t offset, std::size_t size) = 0;
};

// Visits `fields` in their order: the image's, or the unit-wide ones.
void Visit(FieldVisitor& v, const std::vector<PlacedField>& fields) {
    for (const PlacedField& f : fields) {
        if (f.field->scale.kind == ScaleKind::Name) {
            v.Name(f.jsonPath, f.offset, f.field->size);
        } else if (f.field->size == 2) {
            v.Word(f.jsonPath, f.offset, BesideOf(f.field->scale));
        } else {
            v.Byte(f.jsonPath, f.offset, BesideOf(f.field->scale));
        }
    }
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
    auto put = [&j](std::size_t offset, int code) {
        const RecordField& field = FieldAt(kBandFields, offset);
        const Beside& beside = *BesideOf(field.scale);
        j[field.jsonName] = code;
        if (std::optional<json> shown = beside.Show(code)) j[std::string(field.jsonName) + beside.Suffix()] = *shown;
    };
    put(rec::band::Type, band.type);
    put(rec::band::Freq, band.freq);
    put(rec::band::Q, band.q);
    put(rec::band::Gain, band.gain);
    return j;
}

ordered_json ImageToJson(const PresetRecord& record) {
    ordered_json j = ordered_json::object();
    ToJson v(record, j);
    Visit(v, ImageFields());
    return j;
}

ordered_json UnitToJson(const PresetRecord& record) {
    ordered_json j = ImageToJson(record);
    ToJson v(record, j);
    Visit(v, UnitWideFields());
    return j;
}

void ImageFromJson(const json& j, PresetRecord& record) {
    if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
    PresetRecord result = record;
    FromJson v(j, result);
    Visit(v, ImageFields());
    // What `read --json` adds about the unit is checked but has no place in the image.
    PresetRecord scratch;
    FromJson unitWide(j, scratch);
    Visit(unitWide, UnitWideFields());
    std::vector<std::string> known = v.Seen();
    known.insert(known.end(), unitWide.Seen().begin(), unitWide.Seen().end());
    CheckKnown(j, "", known);
    record = result;
}

}  // namespace korvade
