/*
 * Turns a preset record into labelled lines of text in user units. DescribeImage walks the inputs
 * and then the outputs and hands each setting to a helper that formats its kind of value. The
 * helpers show a code outside its scale together with a remark instead of refusing it, so a
 * damaged record can still be printed. The set and order of the lines do not depend on the values,
 * which lets two descriptions be compared line by line.
 */
#include "cli/PresetText.h"

#include <string>

#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "model/LinkGroup.h"
#include "model/ValueScales.h"

namespace korvade {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A code outside the scale is shown as the panel would show it, and said to be out of range.
std::string ParamText(Param param, int code) {
    std::string text = TextFromCode(param, code);
    // Removes the leading spaces that pad the panel's text.
    text.erase(0, text.find_first_not_of(' '));
    if (!IsCodeInRange(param, code)) text += " (code " + std::to_string(code) + " out of range)";
    return text;
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string ChannelList(int first, unsigned mask) {
    // Bit k stands for channel first + k, and only the lowest four bits are read. With first 0, a
    // mask of 5 names channels 0 and 2, separated by a comma; a mask of 0 gives "none".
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
    // A group of one is no link, so this test comes before the question of who leads.
    if (group.size() <= 1) return "none";
    // A follower names just its leader; the members are listed on the leader's line.
    if (leader != channel) return "follows " + ChannelLabel(leader);
    std::string s = "leads";
    for (int c : group) s += " " + ChannelLabel(c);
    return s;
}

std::string FreqText(int index) {
    std::string text = FreqIndexText(index);
    if (text.starts_with(' ')) text.erase(0, 1);
    // The index text is kept and the remark added to it, so the reader sees both.
    if (index < 0 || index > kMaxFreqIndex) text += " (index " + std::to_string(index) + " out of range)";
    return text;
}

std::string SlopeLabel(int code) {
    // The codes fall into ranges: from 1 up to and including kSelectorSlopeCount they have a
    // selector text, above that and below kSlopeCount a name padded with spaces, which are cut
    // off. Everything else, 0 included, is reported as out of range.
    if (code >= 1 && code <= kSelectorSlopeCount) return std::string(SlopeSelectorText(code));
    if (code > kSelectorSlopeCount && code < kSlopeCount) {
        std::string name(SlopeText(code));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return "slope code " + std::to_string(code) + " (out of range)";
}

std::string FilterText(int freq, int type) {
    // Type 0 means the filter is off and must be caught here, as SlopeLabel would call it out of
    // range. The frequency is still shown, so a change to it is visible while the filter is off.
    if (type == 0) return "off, " + FreqText(freq);
    return FreqText(freq) + " " + SlopeLabel(type);
}

std::string BandText(const PeqBand& band, bool bypassed) {
    // The type and Q are checked before their lookups, and a value beyond the scale prints its
    // number instead of being looked up.
    std::string type = band.type < kEqTypeCount ? std::string(EqTypeName(band.type))
                                                : "type " + std::to_string(band.type) + " (out of range)";
    std::string q = band.q <= kMaxQIndex ? QIndexText(band.q) : "index " + std::to_string(band.q) + " (out of range)";
    std::string text = type + " " + FreqText(band.freq) + " Q " + q + " " + FormatEqGain(band.gain);
    // The gain is formatted in any case; a code above the scale adds its raw number.
    if (band.gain > kMaxEqGainCode) text += " (code " + std::to_string(band.gain) + " out of range)";
    if (bypassed) text += " bypassed";
    return text;
}

}  // namespace

std::vector<ParamLine> DescribeImage(const PresetRecord& r) {
    std::vector<ParamLine> lines;
    // Lines are kept in the order of these calls, which is also the order they are printed in.
    auto add = [&](const std::string& label, const std::string& text) { lines.push_back({label, text}); };
    add("preset.name", Quoted(NameUtf8(r.PresetName())));
    for (int c = 0; c < kInputs; ++c) {
        std::string p = ChannelLabel(c) + ".";
        GateSettings gate = r.Gate(c);
        add(p + "name", Quoted(NameUtf8(r.Name(c))));
        // Source and polarity are tested against 0 alone, so every other value reads as "digital"
        // or "inverse".
        add(p + "source", r.Source(c) == 0 ? "analog" : "digital");
        add(p + "gain", ParamText(Param::Gain, r.Gain(c)));
        add(p + "mute", OnOff(r.Mute(c)));
        add(p + "polarity", r.Polarity(c) == 0 ? "normal" : "inverse");
        add(p + "gate.threshold", ParamText(Param::GateThreshold, gate.threshold));
        add(p + "gate.attack", ParamText(Param::GateAttack, gate.attack));
        add(p + "gate.hold", ParamText(Param::GateHold, gate.hold));
        add(p + "gate.release", ParamText(Param::GateRelease, gate.release));
        add(p + "link", LinkText(r, c));
    }
    for (int c = kInputs; c < kChannels; ++c) {
        std::string p = ChannelLabel(c) + ".";
        Crossover x = r.GetCrossover(c);
        CompSettings comp = r.Comp(c);
        add(p + "name", Quoted(NameUtf8(r.Name(c))));
        // The matrix mask names the inputs that feed this output, so the list starts at channel 0.
        add(p + "matrix", ChannelList(0, r.MatrixMask(c)));
        add(p + "gain", ParamText(Param::Gain, r.Gain(c)));
        add(p + "mute", OnOff(r.Mute(c)));
        add(p + "polarity", r.Polarity(c) == 0 ? "normal" : "inverse");
        add(p + "delay", ParamText(Param::Delay, r.Delay(c)));
        add(p + "hpf", FilterText(x.highPassFreq, x.highPassType));
        add(p + "lpf", FilterText(x.lowPassFreq, x.lowPassType));
        for (int b = 0; b < kBands; ++b)
            add(p + "peq" + std::to_string(b + 1), BandText(r.Band(c, b), (r.PeqBypassMask(c) >> b) & 1));
        add(p + "comp.threshold", ParamText(Param::CompThreshold, comp.threshold));
        add(p + "comp.ratio", ParamText(Param::CompRatio, comp.ratio));
        add(p + "comp.knee", ParamText(Param::CompKnee, comp.knee));
        add(p + "comp.attack", ParamText(Param::CompAttack, comp.attack));
        add(p + "comp.release", ParamText(Param::CompRelease, comp.release));
        add(p + "link", LinkText(r, c));
    }
    return lines;
}

}  // namespace korvade
