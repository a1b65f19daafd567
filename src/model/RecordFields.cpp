/*
 * Describes the preset record as data: tables give each field its names, offset, size and scale,
 * and the functions interpret codes through that scale. The offsets in the channel and band tables
 * are relative to their part; PlaceImageFields and PlaceUnitWideFields turn them into record
 * offsets with full paths and labels, built once and then shared. A typical reading takes a
 * PlacedField, gets its code with CodeOf and passes code and scale to ValueOf or ChoiceName. Both
 * of these check the code against RangeOf first, so a code outside the scale yields nothing
 * instead of a wrong reading.
 */
#include "model/RecordFields.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "model/FrequencyScales.h"
#include "model/ValueScales.h"

namespace korvade {

namespace {

using S = ScaleKind;
using P = Param;

// Columns: JSON name, text name, offset within the channel, size in bytes, scale. The row order is
// the order in which PlaceImageFields lists the fields, so a new row belongs at its place in the
// record.
constexpr RecordField kInputTable[] = {
    {"name", "name", rec::in::Name, rec::kNameSize, S::Name},
    {"source", "source", rec::in::Source, 2, S::Source},
    {"gate.attack", "gate.attack", rec::in::Gate + rec::gate::Attack, 2, FieldScale(P::GateAttack)},
    {"gate.release", "gate.release", rec::in::Gate + rec::gate::Release, 2, FieldScale(P::GateRelease)},
    {"gate.hold", "gate.hold", rec::in::Gate + rec::gate::Hold, 2, FieldScale(P::GateHold)},
    {"gate.threshold", "gate.threshold", rec::in::Gate + rec::gate::Threshold, 2, FieldScale(P::GateThreshold)},
    {"gain", "gain", rec::in::Gain, 2, FieldScale(P::Gain)},
    {"polarity", "polarity", rec::in::Polarity, 2, S::Polarity},
    {"linkMask", "link", rec::in::LinkMask, 2, S::Inputs},
};

// The bands lie between the low-pass type and the compressor.
constexpr RecordField kOutputTable[] = {
    {"name", "name", rec::out::Name, rec::kNameSize, S::Name},
    {"matrixMask", "matrix", rec::out::MatrixMask, 2, S::Inputs},
    {"highPassFreq", "hpf.freq", rec::out::HighPassFreq, 2, S::Frequency},
    {"lowPassFreq", "lpf.freq", rec::out::LowPassFreq, 2, S::Frequency},
    {"highPassType", "hpf.type", rec::out::HighPassType, 1, S::Slope},
    {"lowPassType", "lpf.type", rec::out::LowPassType, 1, S::Slope},
    {"comp.ratio", "comp.ratio", rec::out::Comp + rec::comp::Ratio, 1, FieldScale(P::CompRatio)},
    {"comp.knee", "comp.knee", rec::out::Comp + rec::comp::Knee, 1, FieldScale(P::CompKnee)},
    {"comp.attack", "comp.attack", rec::out::Comp + rec::comp::Attack, 2, FieldScale(P::CompAttack)},
    {"comp.release", "comp.release", rec::out::Comp + rec::comp::Release, 2, FieldScale(P::CompRelease)},
    {"comp.threshold", "comp.threshold", rec::out::Comp + rec::comp::Threshold, 2, FieldScale(P::CompThreshold)},
    {"gain", "gain", rec::out::Gain, 2, FieldScale(P::Gain)},
    {"polarity", "polarity", rec::out::Polarity, 2, S::Polarity},
    {"delay", "delay", rec::out::Delay, 2, FieldScale(P::Delay)},
    {"linkMask", "link", rec::out::LinkMask, 2, S::Outputs},
};

// Offsets here count from the start of a band. Q and type take one byte each, gain and frequency
// two, and CodeOf relies on these sizes to read the right width.
constexpr RecordField kBandTable[] = {
    {"gain", "gain", rec::band::Gain, 2, S::EqGain},
    {"freq", "freq", rec::band::Freq, 2, S::Frequency},
    {"q", "q", rec::band::Q, 1, S::QIndex},
    {"type", "type", rec::band::Type, 1, S::BandType},
};

// Fields of the record as a whole; the bypass mask is one word per output.
constexpr RecordField kPresetName{"presetName", "preset.name", rec::PresetName, rec::kPresetNameSize, S::Name};
constexpr RecordField kInputMute{"inputMuteMask", "inputs.mute", rec::InputMuteMask, 2, S::Inputs};
constexpr RecordField kOutputMute{"outputMuteMask", "outputs.mute", rec::OutputMuteMask, 2, S::Outputs};
// The offset is that of the first output's word; PlaceImageFields adds two bytes for each further
// output.
constexpr RecordField kPeqBypass{"peqBypassMask", "peq.bypass", rec::PeqBypassMask, 2, S::Bands};

// These have the Code scale, so RangeOf, UnitOf, ValueOf and ChoiceName all return nothing for
// them and only the bare code can be shown.
constexpr RecordField kUnitWideTable[] = {
    {"testSignal", "testSignal", rec::TestSignal, 2, S::Code},
    {"sineFreqIndex", "sineFreqIndex", rec::SineFreqIndex, 2, S::Code},
    {"delayUnit", "delayUnit", rec::DelayUnit, 2, S::Code},
    {"memoryMode", "memoryMode", rec::MemoryMode, 2, S::Code},
    {"eqBypassMask", "eqBypassMask", rec::EqBypassMask, 2, S::Code},
};

// Also the highest code RangeOf accepts for a channel mask: 0 to 15, any combination of four bits.
constexpr int kChannelMask = 0x0F;  // one bit per channel of a kind
// Seven bits, so band masks run from 0 to 127.
constexpr int kBandMask = 0x7F;     // one bit per band

// Lists the fields in record order: preset name, inputs, outputs with their bands, the two mute
// masks, then the bypass words. Listings follow this order, so the steps must not be rearranged.
std::vector<PlacedField> PlaceImageFields() {
    std::vector<PlacedField> fields;
    // Stores the address of f, so callers must pass an element of a static table. Looping over a
    // table by value instead of by reference would leave dangling pointers in the result.
    auto place = [&fields](const RecordField& f, std::size_t base, const std::string& path, const std::string& label) {
        fields.push_back({&f, base + f.offset, path + f.jsonName, label + f.textName});
    };
    place(kPresetName, 0, "", "");
    for (int c = 0; c < kInputs; ++c) {
        const std::string path = "inputs[" + std::to_string(c) + "].";
        for (const RecordField& f : kInputTable) place(f, PresetRecord::ChannelBase(c), path, ChannelLabel(c) + ".");
    }
    for (int k = 0; k < kOutputs; ++k) {
        // Outputs follow the inputs in the channel numbering, while the JSON path counts them from
        // 0 on their own.
        const int c = kInputs + k;
        const std::string path = "outputs[" + std::to_string(k) + "].";
        const std::string label = ChannelLabel(c) + ".";
        for (const RecordField& f : kOutputTable) {
            // The bands lie just before the compressor, so its first field triggers them. Without
            // a row at this offset in the output table no band would be listed.
            if (f.offset == rec::out::Comp + rec::comp::Ratio) {
                for (int b = 0; b < kBands; ++b) {
                    // The JSON path counts bands from 0 and the label from 1: b = 3 gives bands[3]
                    // in the path and peq4 in the label.
                    for (const RecordField& bf : kBandTable)
                        place(bf, PresetRecord::BandBase(c, b), path + "bands[" + std::to_string(b) + "].",
                              label + "peq" + std::to_string(b + 1) + ".");
                }
            }
            place(f, PresetRecord::ChannelBase(c), path, label);
        }
    }
    place(kInputMute, 0, "", "");
    place(kOutputMute, 0, "", "");
    for (int k = 0; k < kOutputs; ++k) {
        const std::string index = "[" + std::to_string(k) + "]";
        // Built by hand because the index follows the JSON name and the channel label precedes the
        // text name. For k = 1 the offset is two bytes past the first word and the path is
        // peqBypassMask[1].
        fields.push_back({&kPeqBypass, kPeqBypass.offset + 2 * static_cast<std::size_t>(k),
                          kPeqBypass.jsonName + index, ChannelLabel(kInputs + k) + "." + kPeqBypass.textName});
    }
    return fields;
}

std::vector<PlacedField> PlaceUnitWideFields() {
    std::vector<PlacedField> fields;
    for (const RecordField& f : kUnitWideTable) fields.push_back({&f, f.offset, f.jsonName, f.textName});
    return fields;
}

}  // namespace

// The spans view the tables without copying them, so their elements are the very objects that
// PlacedField::field points to.
const std::span<const RecordField> kInputFields{kInputTable};
const std::span<const RecordField> kOutputFields{kOutputTable};
const std::span<const RecordField> kBandFields{kBandTable};

const RecordField& FieldAt(std::span<const RecordField> part, std::size_t offset) {
    // Matches only the first byte of a field. The offset is relative to the part, so a record
    // offset must have its channel or band base taken off first.
    auto at = std::find_if(part.begin(), part.end(), [offset](const RecordField& f) { return f.offset == offset; });
    if (at == part.end()) throw std::out_of_range("no record field at offset " + std::to_string(offset));
    return *at;
}

std::optional<CodeRange> RangeOf(FieldScale scale) {
    if (scale.kind == S::Panel) {
        // The Param overload returns slider positions, so the offset is added to get codes. Gain
        // runs from -280 to 120 with offset 280, which gives codes 0 to 400.
        const SliderRange range = RangeOf(scale.param);
        return CodeRange{range.minimum + CodeOffset(scale.param), range.maximum + CodeOffset(scale.param)};
    }
    switch (scale.kind) {
        case S::Frequency: return CodeRange{0, kMaxFreqIndex};
        case S::QIndex: return CodeRange{0, kMaxQIndex};
        case S::EqGain: return CodeRange{0, kMaxEqGainCode};
        case S::Slope: return CodeRange{0, kSlopeCount - 1};
        case S::BandType: return CodeRange{0, kEqTypeCount - 1};
        case S::Source:
        case S::Polarity: return CodeRange{0, 1};
        case S::Inputs:
        case S::Outputs: return CodeRange{0, kChannelMask};
        case S::Bands: return CodeRange{0, kBandMask};
        // Names and bare codes end here. Callers must read the empty result as "no range", not as
        // "out of range".
        default: return std::nullopt;
    }
}

namespace {
// The unit of a panel parameter's values, with the places the panels show.
FieldUnit UnitOf(Param param) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Param that lacks a unit.
    switch (param) {
        case P::Gain:
        case P::GateThreshold:
        case P::CompThreshold: return FieldUnit{"Db", 1};
        case P::CompKnee: return FieldUnit{"Db", 0};
        case P::GateAttack:
        case P::GateHold:
        case P::GateRelease:
        case P::CompAttack:
        case P::CompRelease: return FieldUnit{"Ms", 0};
        case P::Delay: return FieldUnit{"Ms", 3};
        case P::CompRatio: return FieldUnit{"ToOne", 1};
    }
    return FieldUnit{"", 0};
}
}  // namespace

std::optional<FieldUnit> UnitOf(FieldScale scale) {
    switch (scale.kind) {
        // Picks the Param overload above. The FieldScale constructor from Param is explicit, so
        // this cannot convert back and call itself.
        case S::Panel: return UnitOf(scale.param);
        case S::EqGain: return FieldUnit{"Db", 1};
        case S::Frequency: return FieldUnit{"Hz", 1};
        case S::QIndex: return FieldUnit{"Factor", 2};
        case S::Slope:
        case S::BandType:
        case S::Source:
        case S::Polarity: return FieldUnit{"Name", 0};
        case S::Inputs:
        case S::Outputs: return FieldUnit{"Names", 0};
        case S::Bands: return FieldUnit{"Bands", 0};
        case S::Name:
        case S::Code: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> ValueOf(FieldScale scale, int code) {
    // An empty range also ends the call, so names and bare codes never reach the conversions
    // below.
    const std::optional<CodeRange> range = RangeOf(scale);
    if (!range || code < range->minimum || code > range->maximum) return std::nullopt;
    if (scale.kind == S::Panel) {
        // The ratio table does hold 20.1 for this code, but that number only serves to match typed
        // ratios and must not be shown as a value.
        if (scale.param == P::CompRatio && code == kRatioLimit) return std::nullopt;
        if (!IsCodeInRange(scale.param, code)) return std::nullopt;
        // Panel values are defined on positions, so the code is shifted first: gain code 300
        // becomes position 20 and then 2.0 dB. Delays come out in milliseconds, the default unit,
        // which agrees with UnitOf.
        return ValueFromPosition(scale.param, PositionFromCode(scale.param, code));
    }
    switch (scale.kind) {
        case S::Frequency: return FreqFromIndex(code);
        case S::QIndex: return QFromIndex(code);
        case S::EqGain: return GainFromCode(code);
        default: return std::nullopt;
    }
}

std::optional<std::string> ChoiceName(FieldScale scale, int code) {
    const std::optional<CodeRange> range = RangeOf(scale);
    // With the range checked here, the two-way choices below see only 0 or 1; without it a
    // polarity code of 7 would read as "inverse".
    if (!range || code < range->minimum || code > range->maximum) return std::nullopt;
    switch (scale.kind) {
        case S::Source: return code == 0 ? "analog" : "digital";
        case S::Polarity: return code == 0 ? "normal" : "inverse";
        case S::Slope: return CrossoverSlopeName(code);
        case S::BandType: return std::string(EqTypeName(code));
        default: return std::nullopt;
    }
}

const std::vector<PlacedField>& ImageFields() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the list and its entries.
    static const std::vector<PlacedField> fields = PlaceImageFields();
    return fields;
}

const std::vector<PlacedField>& UnitWideFields() {
    static const std::vector<PlacedField> fields = PlaceUnitWideFields();
    return fields;
}

int CodeOf(const PresetRecord& record, const PlacedField& field) {
    // A one-byte field must not be read as a word, since that would mix in the neighbouring byte.
    // Any other size is read as a word, so a name has to be handled apart by the caller.
    return field.field->size == 1 ? record.bytes[field.offset] : record.Word(field.offset);
}

}  // namespace korvade
