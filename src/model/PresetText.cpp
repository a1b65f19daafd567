/*
 * Turns a preset record into label and text pairs, one for each setting, in a fixed order: the
 * preset name, the inputs, then the outputs. Plain fields are looked up by offset in the field
 * tables, which supply the name and the scale for the text. Links, filters, bands and channel
 * masks need several values or a mask, so helpers here build their texts. Codes off their scale
 * are reported in the text instead of stopping the listing. The EQ bypass lies outside the image
 * and gets no line.
 */
#include "model/PresetText.h"

#include <string>

#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "model/LinkGroup.h"
#include "model/RecordFields.h"
#include "model/ValueScales.h"

namespace korvade {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A code outside the scale is shown as the panel would show it, and said to be out of range.
std::string ParamText(Param param, int code) {
    std::string text = TextFromCode(param, code);
    // Drops the leading padding; for a text of spaces alone the search gives npos and the whole
    // text goes.
    text.erase(0, text.find_first_not_of(' '));
    if (!IsCodeInRange(param, code)) text += " (code " + std::to_string(code) + " out of range)";
    return text;
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// The text of a code of a field with a panel scale or a choice; for a choice any code but 0 is the
// second one, as the unit takes it.
std::string CodeText(const RecordField& field, int code) {
    if (field.scale.kind == ScaleKind::Panel) return ParamText(field.scale.param, code);
    return ChoiceName(field.scale, code == 0 ? 0 : 1).value_or("");
}

// Bit 0 stands for channel `first`: mask 5 from channel 0 gives "InA,InC". Bits above 3 are
// ignored, and a mask without any of the four gives "none".
std::string ChannelList(int first, unsigned mask) {
    std::string s;
    for (int k = 0; k < 4; ++k) {
        if (!(mask & (1u << k))) continue;
        if (!s.empty()) s += ",";
        s += ChannelLabel(first + k);
    }
    return s.empty() ? "none" : s;
}

std::string LinkText(const PresetRecord& r, int channel) {
    int leader = LinkLeaderOf(r, channel);
    auto group = LinkGroupOf(r, channel);
    // Tested before the leader, so that a channel alone in its group is not said to lead.
    if (group.size() <= 1) return "none";
    if (leader != channel) return "follows " + ChannelLabel(leader);
    std::string s = "leads";
    for (int c : group) s += " " + ChannelLabel(c);
    return s;
}

std::string FreqText(int index) {
    std::string text = FreqIndexText(index);
    if (text.starts_with(' ')) text.erase(0, 1);
    if (index < 0 || index > kMaxFreqIndex) text += " (index " + std::to_string(index) + " out of range)";
    return text;
}

// Codes up to kSelectorSlopeCount take the selector's text, the rest below kSlopeCount the name
// from SlopeText without its trailing spaces. Code 0 would be called out of range, but FilterText
// handles it first as "off".
std::string SlopeLabel(int code) {
    if (code >= 1 && code <= kSelectorSlopeCount) return std::string(SlopeSelectorText(code));
    if (code > kSelectorSlopeCount && code < kSlopeCount) {
        std::string name(SlopeText(code));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return "slope code " + std::to_string(code) + " (out of range)";
}

std::string FilterText(int freq, int type) {
    // A filter that is off still has a frequency in the record, so it is shown too.
    if (type == 0) return "off, " + FreqText(freq);
    return FreqText(freq) + " " + SlopeLabel(type);
}

std::string BandText(const PeqBand& band, bool bypassed) {
    // The range tests come before the name lookups, so a bad type or Q never reaches EqTypeName or
    // QIndexText.
    std::string type = band.type < kEqTypeCount ? std::string(EqTypeName(band.type))
                                                : "type " + std::to_string(band.type) + " (out of range)";
    std::string q = band.q <= kMaxQIndex ? QIndexText(band.q) : "index " + std::to_string(band.q) + " (out of range)";
    std::string text = type + " " + FreqText(band.freq) + " Q " + q + " " + FormatEqGain(band.gain);
    if (band.gain > kMaxEqGainCode) text += " (code " + std::to_string(band.gain) + " out of range)";
    if (bypassed) text += " bypassed";
    return text;
}

}  // namespace

std::vector<ParamLine> DescribeImage(const PresetRecord& r) {
    std::vector<ParamLine> lines;
    auto add = [&](const std::string& label, const std::string& text) { lines.push_back({label, text}); };
    // A line of one field of a channel: its text name and the text of its code.
    auto field = [&](const std::string& prefix, std::span<const RecordField> part, int channel, std::size_t offset) {
        const RecordField& f = FieldAt(part, offset);
        const std::size_t at = PresetRecord::ChannelBase(channel) + offset;
        // One-byte fields must not be read as words: a ratio of 2 followed by a knee of 1 would
        // come out as 2 + 256 = 258.
        add(prefix + f.textName, CodeText(f, f.size == 1 ? r.bytes[at] : r.Word(at)));
    };
    // For fields whose text is made elsewhere: only the name comes from the table.
    auto label = [](const std::string& prefix, std::span<const RecordField> part, std::size_t offset) {
        return prefix + FieldAt(part, offset).textName;
    };
    add("preset.name", Quoted(NameUtf8(r.PresetName())));
    for (int c = 0; c < kInputs; ++c) {
        const std::string p = ChannelLabel(c) + ".";
        const auto& in = kInputFields;
        add(label(p, in, rec::in::Name), Quoted(NameUtf8(r.Name(c))));
        field(p, in, c, rec::in::Source);
        field(p, in, c, rec::in::Gain);
        // Mutes are bits of a shared mask, not fields of the channel's block, so the name is
        // written out here.
        add(p + "mute", OnOff(r.Mute(c)));
        field(p, in, c, rec::in::Polarity);
        for (std::size_t g : {rec::gate::Threshold, rec::gate::Attack, rec::gate::Hold, rec::gate::Release})
            field(p, in, c, rec::in::Gate + g);
        add(label(p, in, rec::in::LinkMask), LinkText(r, c));
    }
    for (int c = kInputs; c < kChannels; ++c) {
        const std::string p = ChannelLabel(c) + ".";
        const auto& out = kOutputFields;
        Crossover x = r.GetCrossover(c);
        add(label(p, out, rec::out::Name), Quoted(NameUtf8(r.Name(c))));
        // The mask's bits are inputs, so the list counts from channel 0 although the line belongs
        // to an output.
        add(label(p, out, rec::out::MatrixMask), ChannelList(0, r.MatrixMask(c)));
        field(p, out, c, rec::out::Gain);
        add(p + "mute", OnOff(r.Mute(c)));
        field(p, out, c, rec::out::Polarity);
        field(p, out, c, rec::out::Delay);
        add(p + "hpf", FilterText(x.highPassFreq, x.highPassType));
        add(p + "lpf", FilterText(x.lowPassFreq, x.lowPassType));
        // Bands are numbered from 1 in the labels but from 0 in the mask: bit 2 set marks peq3 as
        // bypassed.
        for (int b = 0; b < kBands; ++b)
            add(p + "peq" + std::to_string(b + 1), BandText(r.Band(c, b), (r.PeqBypassMask(c) >> b) & 1));
        for (std::size_t k : {rec::comp::Threshold, rec::comp::Ratio, rec::comp::Knee, rec::comp::Attack, rec::comp::Release})
            field(p, out, c, rec::out::Comp + k);
        add(label(p, out, rec::out::LinkMask), LinkText(r, c));
    }
    return lines;
}

}  // namespace korvade
