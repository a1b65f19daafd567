#include "cli/RecordJson.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/Latin1.h"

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

// Walks the JSON against the record layout. For reading the record into JSON and for writing
// JSON into the record the same field list is used, so the two stay in step.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Word(const std::string& path, std::size_t offset) = 0;
    virtual void Byte(const std::string& path, std::size_t offset) = 0;
    virtual void Name(const std::string& path, std::size_t offset, std::size_t size) = 0;
};

void VisitImage(FieldVisitor& v) {
    v.Name("presetName", rec::PresetName, rec::kPresetNameSize);
    for (int c = 0; c < kInputs; ++c) {
        std::string p = "inputs[" + std::to_string(c) + "].";
        std::size_t b = PresetRecord::ChannelBase(c);
        v.Name(p + "name", b + rec::in::Name, rec::kNameSize);
        v.Word(p + "source", b + rec::in::Source);
        v.Word(p + "gate.attack", b + rec::in::Gate + rec::gate::Attack);
        v.Word(p + "gate.release", b + rec::in::Gate + rec::gate::Release);
        v.Word(p + "gate.hold", b + rec::in::Gate + rec::gate::Hold);
        v.Word(p + "gate.threshold", b + rec::in::Gate + rec::gate::Threshold);
        v.Word(p + "gain", b + rec::in::Gain);
        v.Word(p + "polarity", b + rec::in::Polarity);
        v.Word(p + "linkMask", b + rec::in::LinkMask);
    }
    for (int k = 0; k < kOutputs; ++k) {
        int c = kInputs + k;
        std::string p = "outputs[" + std::to_string(k) + "].";
        std::size_t b = PresetRecord::ChannelBase(c);
        v.Name(p + "name", b + rec::out::Name, rec::kNameSize);
        v.Word(p + "matrixMask", b + rec::out::MatrixMask);
        v.Word(p + "highPassFreq", b + rec::out::HighPassFreq);
        v.Word(p + "lowPassFreq", b + rec::out::LowPassFreq);
        v.Byte(p + "highPassType", b + rec::out::HighPassType);
        v.Byte(p + "lowPassType", b + rec::out::LowPassType);
        for (int m = 0; m < kBands; ++m) {
            std::string q = p + "bands[" + std::to_string(m) + "].";
            std::size_t bb = PresetRecord::BandBase(c, m);
            v.Word(q + "gain", bb + rec::band::Gain);
            v.Word(q + "freq", bb + rec::band::Freq);
            v.Byte(q + "q", bb + rec::band::Q);
            v.Byte(q + "type", bb + rec::band::Type);
        }
        std::size_t cb = b + rec::out::Comp;
        v.Byte(p + "comp.ratio", cb + rec::comp::Ratio);
        v.Byte(p + "comp.knee", cb + rec::comp::Knee);
        v.Word(p + "comp.attack", cb + rec::comp::Attack);
        v.Word(p + "comp.release", cb + rec::comp::Release);
        v.Word(p + "comp.threshold", cb + rec::comp::Threshold);
        v.Word(p + "gain", b + rec::out::Gain);
        v.Word(p + "polarity", b + rec::out::Polarity);
        v.Word(p + "delay", b + rec::out::Delay);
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
    void Word(const std::string& path, std::size_t offset) override { Put(path, r_.Word(offset)); }
    void Byte(const std::string& path, std::size_t offset) override { Put(path, r_.bytes[offset]); }
    void Name(const std::string& path, std::size_t offset, std::size_t size) override {
        Put(path, NameToUtf8(std::span<const std::uint8_t>(r_.bytes.data() + offset, size)));
    }

private:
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
    void Word(const std::string& path, std::size_t offset) override {
        if (auto v = Number(path, std::numeric_limits<std::uint16_t>::max())) r_.SetWord(offset, static_cast<std::uint16_t>(*v));
    }
    void Byte(const std::string& path, std::size_t offset) override {
        if (auto v = Number(path, std::numeric_limits<std::uint8_t>::max())) r_.bytes[offset] = static_cast<std::uint8_t>(*v);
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
