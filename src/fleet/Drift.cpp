/*
 * Compares a design, either one preset or a whole backup, with what was read from a unit, and
 * returns a line of text for each difference found. DesignOf chooses the parser by file size,
 * CompareWithDesign decides which records are set against each other, and CompareImages walks the
 * fields of two such records. Apart from names, fields are compared by code and turned into user
 * units only for the message. For a backup the lines come in a fixed order: the running preset,
 * the unit header, then the stored slots.
 */
#include "fleet/Drift.h"

#include <algorithm>

#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "model/PresetSlot.h"
#include "model/RecordFields.h"
#include "model/ValueScales.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"

namespace korvade {

namespace {

std::string Trim(std::string text) {
    // For text of spaces alone the search gives npos, so everything is erased and the loop below
    // has nothing to do.
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Bit k of `code` stands for channel `first` + k. Code 5 has bits 0 and 2 set, so it gives the
// labels of channels `first` and `first` + 2 with a comma between them; code 0 gives "none".
std::string ChannelList(int first, int code) {
    std::string list;
    for (int k = 0; k < 4; ++k)
        if (code & (1 << k)) list += (list.empty() ? "" : ",") + ChannelLabel(first + k);
    return list.empty() ? "none" : list;
}

// The reading of a code in the field's unit, as the editor's panels show it.
std::string CodeText(const PlacedField& placed, const PresetRecord& record) {
    const RecordField& field = *placed.field;
    if (field.scale.kind == ScaleKind::Name)
        return "\"" + NameUtf8(std::span<const std::uint8_t>(record.bytes.data() + placed.offset, field.size)) + "\"";
    // The range test comes before the switch so that a code outside its scale is shown as a raw
    // number and does not reach the text lookups. Kinds without a range skip the test.
    const int code = CodeOf(record, placed);
    if (auto range = RangeOf(field.scale); range && (code < range->minimum || code > range->maximum))
        return "code " + std::to_string(code) + " (out of range)";
    switch (field.scale.kind) {
        case ScaleKind::Panel: return Trim(TextFromCode(field.scale.param, code));
        case ScaleKind::Frequency: return Trim(FreqIndexText(code));
        case ScaleKind::QIndex: return QIndexText(code);
        case ScaleKind::EqGain: return FormatEqGain(code);
        case ScaleKind::Slope: return code == 0 ? "off" : Trim(std::string(SlopeText(code)));
        case ScaleKind::BandType: return std::string(EqTypeName(code));
        case ScaleKind::Source:
        case ScaleKind::Polarity: return ChoiceName(field.scale, code).value_or("code " + std::to_string(code));
        case ScaleKind::Inputs: return ChannelList(0, code);
        case ScaleKind::Outputs: return ChannelList(kInputs, code);
        default: return std::to_string(code);
    }
}

std::string Difference(const std::string& label, const std::string& design, const std::string& unit) {
    return label + ": " + design + " in the design, " + unit + " on the unit";
}

// A mask of one bit per channel or band reads better bit by bit: "Out1.mute: off in the design, on
// on the unit".
bool CompareBits(const PlacedField& placed, int design, int unit, const std::string& prefix,
                 std::vector<std::string>& lines) {
    // Returns true when the field is a mask handled here, so that the caller adds no line of its
    // own. The exclusive or picks out the differing bits: design 1 and unit 3 differ in bit 1
    // alone, which gives one line, "off in the design, on on the unit", for the second channel or
    // band.
    const std::string name = placed.field->jsonName;
    auto onOff = [](int code, int bit) { return (code >> bit) & 1 ? std::string("on") : std::string("off"); };
    if (name == "inputMuteMask" || name == "outputMuteMask") {
        const int first = name == "inputMuteMask" ? 0 : kInputs;
        for (int k = 0; k < 4; ++k)
            if (((design ^ unit) >> k) & 1)
                lines.push_back(prefix + Difference(ChannelLabel(first + k) + ".mute", onOff(design, k), onOff(unit, k)));
        return true;
    }
    if (placed.field->scale.kind == ScaleKind::Bands) {
        // "Out2.peq.bypass" → "Out2.peq3.bypass"
        const std::string channel = placed.textLabel.substr(0, placed.textLabel.find('.'));
        for (int b = 0; b < kBands; ++b)
            if (((design ^ unit) >> b) & 1)
                lines.push_back(prefix + Difference(channel + ".peq" + std::to_string(b + 1) + ".bypass",
                                                    onOff(design, b), onOff(unit, b)));
        return true;
    }
    return false;
}

// `k` counts slots from 0, while the label takes the preset number, which counts from 1.
std::string SlotLabel(const UnitFileContent& content, std::size_t k) {
    return PresetSlotLabel(static_cast<int>(k) + 1) + " \"" + Trim(NameUtf8(SlotRecord(content, k).PresetName())) + "\"";
}

}  // namespace

Design ReadDesign(const std::string& path) { return DesignOf(ReadWholeFile(path, kUnitFileSize), path); }

Design DesignOf(std::span<const std::uint8_t> bytes, const std::string& path) {
    Design design;
    design.path = path;
    try {
        // The exact length of a preset file marks it as one. Any other length goes to the backup
        // parser, and a refusal from either parser gets the path and the hint about file kinds.
        if (bytes.size() == kPresetFileSize) {
            design.preset = ParsePresetFile(bytes);
        } else {
            design.backup = ParseUnitFile(bytes);
        }
    } catch (const FileError& e) {
        throw FileError(path + ": " + e.what() + " (a design is a backup .unt or a preset file .prs)");
    }
    return design;
}

std::vector<std::string> CompareImages(const PresetRecord& design, const PresetRecord& unit, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const PlacedField& placed : ImageFields()) {
        const int a = CodeOf(design, placed);
        const int b = CodeOf(unit, placed);
        const std::string designText = CodeText(placed, design);
        const std::string unitText = CodeText(placed, unit);
        // Names are compared as they read, so different bytes that show the same text are no
        // difference. Other fields are compared by code, so two codes that differ get a line even
        // if their readings look alike.
        if (placed.field->scale.kind == ScaleKind::Name ? designText == unitText : a == b) continue;
        if (CompareBits(placed, a, b, prefix, lines)) continue;
        lines.push_back(prefix + Difference(placed.textLabel, designText, unitText));
    }
    return lines;
}

std::vector<std::string> CompareWithDesign(const Design& design, const UnitReading& unit) {
    std::vector<std::string> lines;
    // A single preset says nothing about slots or the header, so it is compared only with the live
    // record.
    if (design.preset) {
        PresetRecord wanted;
        wanted.SetImage(*design.preset);
        return CompareImages(wanted, unit.live, "");
    }
    if (!design.backup) return lines;
    const UnitFileContent& planned = *design.backup;
    // What it runs, against the design's slot of the preset it runs.
    if (unit.activePreset >= 1 && unit.activePreset <= static_cast<int>(kUserSlots)) {
        // Preset 3 is slot 2 here. An active preset outside 1 to kUserSlots has no slot in a
        // backup, and the live record is then not compared.
        const auto k = static_cast<std::size_t>(unit.activePreset - 1);
        if (planned.SlotStored(k)) {
            lines = CompareImages(SlotRecord(planned, k), unit.live, "");
        } else {
            lines.push_back("runs " + PresetSlotLabel(unit.activePreset) + ", which the design does not hold");
        }
    }
    // Only gives `stored` something to refer to. When `unit.stored` is absent, the tests below
    // keep its contents from being read.
    UnitFileContent empty;
    const UnitFileContent& stored = unit.stored ? *unit.stored : empty;
    if (unit.stored) {
        for (std::size_t i = 0; i < kUnitHeaderSize; ++i)
            if (planned.header[i] != stored.header[i])
                lines.push_back(Difference("unit header byte " + std::to_string(i), std::to_string(planned.header[i]),
                                           std::to_string(stored.header[i])));
    }
    // A slot empty on both sides is passed over, and one held by a single side gets one line.
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        const bool inDesign = planned.SlotStored(k);
        const bool onUnit = unit.stored && stored.SlotStored(k);
        if (!inDesign && !onUnit) continue;
        if (!inDesign) {
            lines.push_back(SlotLabel(stored, k) + ": not in the design");
        } else if (!onUnit) {
            lines.push_back(SlotLabel(planned, k) + ": in the design, not on the unit");
        } else {
            // Each line starts with the slot and the name it has on the unit, which tells it from
            // the unprefixed lines about the running preset. The same field can be reported in
            // both places, as the live record and the stored slot are compared separately.
            auto slot = CompareImages(SlotRecord(planned, k), SlotRecord(stored, k), SlotLabel(stored, k) + ": ");
            lines.insert(lines.end(), slot.begin(), slot.end());
        }
    }
    return lines;
}

}  // namespace korvade
