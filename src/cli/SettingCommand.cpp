/*
 * Turns a channel, a parameter name and typed values into one change of a preset record.
 * ApplySetting first has CheckSettingName look the name up in the SettingParameters table, then
 * parses the values and makes the change through ParameterOperations, reading the record for the
 * present values. Bad input leaves by Refuse as std::invalid_argument, and each branch parses its
 * values before it calls an operation, so a refused setting changes nothing. The SettingResult
 * says whether a value was taken and how it reads.
 */
#include "cli/SettingCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "cli/NearestName.h"
#include "model/BandEditorScales.h"
#include "model/BandRules.h"
#include "model/EntryParsers.h"
#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "model/LinkGroup.h"
#include "model/NumberText.h"
#include "model/ValueScales.h"
#include "model/QuotedText.h"

namespace korvade {

namespace {

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII text.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Lets \"LK -24\", \"LK-24\" and \"L K-24\" compare equal; only the space character is dropped,
// not tabs.
std::string NoBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// Being [[noreturn]], it can end a function that returns a value, as in OnOff or ParseChannel,
// without a dummy return after it.
[[noreturn]] void Refuse(const std::string& why) { throw std::invalid_argument(why); }

// The panels take a value beyond a field's range as its nearest end; a script gets told instead.
void RefuseLimited(const std::string& what, const std::string& typed, const EntryResult& r, const std::string& lowest,
                   const std::string& highest) {
    if (r.limited) Refuse(what + ": " + Quoted(typed) + " is outside " + lowest + " to " + highest);
}

void RefuseLimited(const std::string& what, const std::string& typed, const EntryResult& r, Param param,
                   DelayUnit unit = DelayUnit::Milliseconds) {
    // The ends are written in the unit the user typed, so a delay entered in feet is refused with
    // limits in feet.
    SliderRange range = RangeOf(param);
    RefuseLimited(what, typed, r, EntryTextFromPosition(param, range.minimum, unit),
                  EntryTextFromPosition(param, range.maximum, unit));
}

// The limits shared by hpf, lpf and the freq key of peq; they come from the band scale, not from a
// Param's slider range.
void RefuseFrequencyLimited(const std::string& what, const std::string& typed, const EntryResult& r) {
    RefuseLimited(what, typed, r, BandFrequencyText(kBandFreqMinPosition), BandFrequencyText(kBandFreqMaxPosition));
}

// Returns a reference into `values`, so the result is valid only as long as the caller's vector
// is.
const std::string& One(const std::string& param, const std::vector<std::string>& values) {
    if (values.size() != 1) Refuse(param + " takes one value");
    return values[0];
}

bool OnOff(const std::string& param, const std::string& value) {
    std::string v = Lower(value);
    if (v == "on") return true;
    if (v == "off") return false;
    Refuse(param + ": expected on or off, not " + Quoted(value));
}

// Reads the whole text as one finite number, with an optional unit at its end: \"+3.5dB\" with the
// suffix \"dB\" loses \"dB\", then \"+\", and gives 3.5. A blank left before the unit makes the
// text refused.
double Number(const std::string& what, std::string text, const std::string& suffix = "") {
    if (!suffix.empty() && Lower(text).ends_with(Lower(suffix))) text.resize(text.size() - suffix.size());
    // std::from_chars does not accept a leading plus, so one is removed. \"+-3\" is left alone and
    // fails below, and so does \"++3\", which becomes \"+3\".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.erase(0, 1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared to catch
    // trailing text such as \"3x\". It also reads \"inf\" and \"nan\", which isfinite turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        Refuse(what + ": " + Quoted(text) + " is not a number");
    return value;
}

// The gain scale: 0.1 dB steps from -20 to +12 dB, 0.5 dB steps from -60 to -20 dB; a value
// between steps is cut toward zero.
int GainPositionOf(double db) {
    // The tolerance lets a value a rounding error beyond either end still count as that end.
    if (db < -60.0 - 1e-9 || db > 12.0 + 1e-9) Refuse("gain: " + ShortestText(db) + " dB is outside -60 to +12 dB");
    // The tiny offset points away from zero, so a product that comes out just short of a whole
    // step is not cut to the step before. -3.5 gives -35, and -3.57 gives -35 as well.
    if (db >= -20.0) return static_cast<int>(std::trunc(db * 10.0 + (db >= 0 ? 1e-9 : -1e-9)));
    // Counts half-dB steps below -20 dB. -30 dB gives 20 steps and position -220; -60 dB gives 80
    // steps and -280, the lowest position.
    int excess = static_cast<int>(std::trunc((-db - 20.0) / 0.5 + 1e-9));
    return -(200 + excess);
}

// Returns the slope code: 0 for off, otherwise the code whose selector text matches without regard
// to case and blanks.
int SlopeFromText(const std::string& text) {
    std::string wanted = Lower(NoBlanks(text));
    if (wanted == "off" || wanted == "bypass") return 0;
    for (int code = 1; code <= kSelectorSlopeCount; ++code)
        if (Lower(NoBlanks(std::string(SlopeSelectorText(code)))) == wanted) return code;
    Refuse("slope: expected off or one of BW -6, BL -6, BW -12, BL -12, LK -12, BW -18, BL -18, BW -24, BL -24, "
           "LK -24, not " + Quoted(text));
}

// Takes a type's name, as in \"lowshelf\" for \"Low Shelf\", or its number in plain decimal, and
// returns the type code.
int EqTypeFromText(const std::string& text) {
    std::string wanted = Lower(NoBlanks(text));
    for (int t = 0; t < kEqTypeCount; ++t)
        if (Lower(NoBlanks(std::string(EqTypeName(t)))) == wanted || wanted == std::to_string(t)) return t;
    Refuse("type: expected Peak, \"Low Shelf\", \"High Shelf\", \"Low Pass\", \"High Pass\", Allpass1 or Allpass2, not " + Quoted(text));
}

// Sets one crossover filter from FREQ SLOPE or off. Both parts are parsed before the single call
// that stores them, so a bad slope does not leave a new frequency behind.
SettingResult Filter(ParameterOperations& ops, PresetRecord& record, int channel, bool highPass,
                     const std::vector<std::string>& values) {
    const char* name = highPass ? "hpf" : "lpf";
    Crossover x = record.GetCrossover(channel);
    // With off, this present frequency is written back beside slope 0, so switching a filter off
    // does not lose its frequency.
    int freq = highPass ? x.highPassFreq : x.lowPassFreq;
    int slope = 0;
    if (values.size() == 1 && Lower(values[0]) == "off") {
        slope = 0;
    } else if (values.size() >= 2) {
        // The band scale counts positions from 1 kHz while the record counts from its lowest
        // index, so kFreqIndexAt1kHz is subtracted going in and added coming out.
        EntryResult f = CommitBandFrequency(values[0], freq - kFreqIndexAt1kHz);
        if (f.outcome == EntryOutcome::Refused) Refuse(std::string(name) + ": " + Quoted(values[0]) + " is not a frequency");
        RefuseFrequencyLimited(name, values[0], f);
        freq = f.position + kFreqIndexAt1kHz;
        // The shell may deliver the slope as one word or as two; \"LK\" and \"-24\" join to
        // \"LK-24\", which SlopeFromText matches with \"LK -24\".
        std::string slopeText;
        for (std::size_t i = 1; i < values.size(); ++i) slopeText += values[i];
        slope = SlopeFromText(slopeText);
    } else {
        Refuse(std::string(name) + " takes FREQ SLOPE, or off");
    }
    auto f16 = static_cast<std::uint16_t>(freq);
    auto s8 = static_cast<std::uint8_t>(slope);
    if (highPass) {
        ops.SetHighPass(channel, f16, s8);
    } else {
        ops.SetLowPass(channel, f16, s8);
    }
    std::string shown = slope == 0 ? "off" : FreqIndexText(freq) + " " + std::string(SlopeSelectorText(slope));
    return {true, shown};
}

// Edits one EQ band from key=value pairs. The pairs change a local copy, and a single EditBand
// call stores it after the last has been checked, so an error in any pair leaves the band as it
// was.
SettingResult Band(ParameterOperations& ops, PresetRecord& record, int channel,
                   const std::vector<std::string>& values) {
    if (values.empty()) Refuse("peq takes BAND (1..7) and key=value pairs");
    const std::string& bandText = values[0];
    if (bandText.size() != 1 || bandText[0] < '1' || bandText[0] > '7') Refuse("peq: band must be 1..7");
    int b = bandText[0] - '1';
    // Starting from the stored band and its bypass bit is what makes keys that are not given keep
    // their values.
    PeqBand band = record.Band(channel, b);
    bool bypass = (record.PeqBypassMask(channel) >> b) & 1;
    bool qGiven = false;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const std::string& kv = values[i];
        // Splits at the first equals sign. The pairs are taken in order, so when a key is repeated
        // the last one counts.
        auto eq = kv.find('=');
        if (eq == std::string::npos) Refuse("peq: expected key=value, not " + Quoted(kv));
        std::string key = Lower(kv.substr(0, eq)), value = kv.substr(eq + 1);
        if (key == "freq") {
            EntryResult r = CommitBandFrequency(value, band.freq - kFreqIndexAt1kHz);
            if (r.outcome == EntryOutcome::Refused) Refuse("peq freq: " + Quoted(value) + " is not a frequency");
            RefuseFrequencyLimited("peq freq", value, r);
            band.freq = static_cast<std::uint16_t>(r.position + kFreqIndexAt1kHz);
        } else if (key == "gain") {
            // The editor's position is 0 at 0 dB while the record stores an offset code, so
            // kEqGainZeroCode is taken off here and added back after the entry is read.
            EntryResult r = CommitBandGain(value, band.gain - kEqGainZeroCode);
            if (r.outcome == EntryOutcome::Refused) Refuse("peq gain: " + Quoted(value) + " is not a gain");
            RefuseLimited("peq gain", value, r, BandGainPositionText(kBandGainMinPosition),
                          BandGainPositionText(kBandGainMaxPosition));
            band.gain = static_cast<std::uint16_t>(r.position + kEqGainZeroCode);
        } else if (key == "q") {
            EntryResult r = CommitBandQ(value, band.q);
            if (r.outcome == EntryOutcome::Refused) Refuse("peq q: " + Quoted(value) + " is not a Q");
            RefuseLimited("peq q", value, r, BandQText(kMaxQIndex), BandQText(0));
            band.q = static_cast<std::uint8_t>(r.position);
            // Just noted here: a type given in a later pair decides which limit applies, so the Q
            // is checked against it after the loop.
            qGiven = true;
        } else if (key == "type") {
            band.type = static_cast<std::uint8_t>(EqTypeFromText(value));
        } else if (key == "bypass") {
            bypass = OnOff("peq bypass", value);
        } else {
            const std::string hint = DidYouMean(key, {"freq", "gain", "q", "type", "bypass"});
            Refuse("peq: unknown key " + Quoted(key) + (hint.empty() ? " (freq, gain, q, type, bypass)" : hint));
        }
    }
    // A Q given for a shelf or pass band must lie within its limit; without one the type's rule
    // chooses it.
    if (qGiven && band.q > MaxBandQ(band.type))
        Refuse("peq q: a shelf or pass band takes a Q of at most " + QIndexText(ShelfPassQLimit));
    // EditBand returns the band as it was set, and the text below is made from that, so it shows
    // the Q the type's rule chose when none was given.
    band = ops.EditBand(channel, b, band, bypass,
                        qGiven ? ParameterOperations::BandQ::AsGiven : ParameterOperations::BandQ::ByType);
    std::string shown = std::string(EqTypeName(band.type)) + " " + FreqIndexText(band.freq) + " Q " +
                        QIndexText(band.q) + " " + FormatEqGain(band.gain) + (bypass ? " bypassed" : "");
    return {true, shown};
}

// Gives the ends of a parameter's range for the help table, made with the same calls RefuseLimited
// uses, so help and refusal show the same limits.
std::string RangeText(Param param, DelayUnit unit = DelayUnit::Milliseconds) {
    SliderRange range = RangeOf(param);
    return EntryTextFromPosition(param, range.minimum, unit) + " to " + EntryTextFromPosition(param, range.maximum, unit);
}

// Walks the same codes as SlopeFromText, so each slope listed in the help is one the parser takes.
std::string SlopeTexts() {
    std::string texts;
    for (int code = 1; code <= kSelectorSlopeCount; ++code)
        texts += (code > 1 ? ", " : "") + std::string(SlopeSelectorText(code));
    return texts;
}

std::string EqTypeTexts() {
    std::string texts;
    for (int t = 0; t < kEqTypeCount; ++t) texts += (t ? ", " : "") + std::string(EqTypeName(t));
    return texts;
}

}  // namespace

// The table of parameters: name, channels that have it, value syntax, description and example
// values. CheckSettingName looks names up here, and ApplySetting needs a branch or a Field entry
// for each of them; a name added only here ends in its last Refuse.
const std::vector<SettingParameter>& SettingParameters() {
    using C = SettingParameter::Channels;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<SettingParameter> parameters = [] {
        const std::string frequencies =
            BandFrequencyText(kBandFreqMinPosition) + " to " + BandFrequencyText(kBandFreqMaxPosition);
        std::vector<SettingParameter> list{
            {"gain", C::All, RangeText(Param::Gain), "The channel's gain, in dB", {"-3.5"}},
            {"mute", C::All, "on|off", "Mutes the channel", {"on"}},
            {"polarity", C::All, "normal|inverse", "The channel's polarity", {"inverse"}},
            {"name", C::All, "TEXT", "The channel's name, at most 8 Latin-1 characters", {"Sub"}},
            {"source", C::Inputs, "analog|digital", "The input's source", {"digital"}},
            {"gate.threshold", C::Inputs, RangeText(Param::GateThreshold), "The noise gate's threshold", {"-60"}},
            {"gate.attack", C::Inputs, RangeText(Param::GateAttack), "The noise gate's attack time", {"10ms"}},
            {"gate.hold", C::Inputs, RangeText(Param::GateHold), "The noise gate's hold time", {"100ms"}},
            {"gate.release", C::Inputs, RangeText(Param::GateRelease), "The noise gate's release time", {"200ms"}},
            {"matrix", C::Outputs, "INPUTS|none", "The inputs mixed into the output, comma-separated (InA,InC)",
             {"InA,InB"}},
            {"delay", C::Outputs,
             RangeText(Param::Delay) + ", " + RangeText(Param::Delay, DelayUnit::Metres) + " or " +
                 RangeText(Param::Delay, DelayUnit::Feet),
             "The output's delay, in ms unless the value ends in m or ft", {"3.5ms"}},
            {"hpf", C::Outputs, "FREQ SLOPE|off",
             "The high-pass crossover filter: FREQ " + frequencies + ", SLOPE one of " + SlopeTexts(),
             {"80Hz", "LK -24"}},
            {"lpf", C::Outputs, "FREQ SLOPE|off",
             "The low-pass crossover filter: FREQ " + frequencies + ", SLOPE one of " + SlopeTexts(),
             {"2.5k", "BW -12"}},
            {"peq", C::Outputs, "BAND [freq=FREQ] [gain=DB] [q=Q] [type=TYPE] [bypass=on|off]",
             "One of the output's seven EQ bands (BAND 1 to 7): FREQ " + frequencies + ", DB " +
                 BandGainPositionText(kBandGainMinPosition) + " to " + BandGainPositionText(kBandGainMaxPosition) +
                 ", Q " + BandQText(0) + " to " + BandQText(kMaxQIndex) + ", TYPE one of " + EqTypeTexts() +
                 "; what is not given stays",
             {"3", "freq=1.5k", "gain=-3.5", "q=2", "type=Peak"}},
            {"comp.threshold", C::Outputs, RangeText(Param::CompThreshold), "The compressor's threshold", {"6"}},
            {"comp.ratio", C::Outputs, RangeText(Param::CompRatio), "The compressor's ratio", {"4"}},
            {"comp.knee", C::Outputs, RangeText(Param::CompKnee), "The compressor's knee", {"3"}},
            {"comp.attack", C::Outputs, RangeText(Param::CompAttack), "The compressor's attack time", {"20ms"}},
            {"comp.release", C::Outputs, RangeText(Param::CompRelease), "The compressor's release time", {"500ms"}},
        };
        return list;
    }();
    return parameters;
}

// Matches the channel labels without regard to case and returns the channel's number. The matrix
// branch uses it for its list items too, so those follow the same spelling.
int ParseChannel(const std::string& text) {
    std::string t = Lower(text);
    for (int c = 0; c < kChannels; ++c)
        if (Lower(ChannelLabel(c)) == t) return c;
    Refuse("channel: expected InA..InD or Out1..Out4, not " + Quoted(text));
}

// Checks the name and that the channel has it, without looking at values; it returns normally only
// when both hold.
void CheckSettingName(const std::string& channelText, const std::string& paramText) {
    using C = SettingParameter::Channels;
    const int channel = ParseChannel(channelText);
    const std::string param = Lower(paramText);
    std::vector<std::string> names;
    for (const SettingParameter& p : SettingParameters()) {
        // Collected while searching, so if the loop ends without a match the list is complete for
        // the hint and the message.
        names.push_back(p.name);
        if (param != p.name) continue;
        if (p.channels == C::Inputs && !IsInput(channel)) Refuse(param + " belongs to the inputs InA..InD");
        if (p.channels == C::Outputs && IsInput(channel)) Refuse(param + " belongs to the outputs Out1..Out4");
        return;
    }
    // A near miss gets a suggestion; when DidYouMean finds nothing close, the message lists the
    // names instead.
    const std::string hint = DidYouMean(param, names);
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
    Refuse("unknown parameter " + Quoted(paramText) + (hint.empty() ? " (" + all + ")" : hint));
}

// Each branch parses, checks, then calls its operation. In the result the flag is false when an
// entry was neither refused nor accepted; nothing is stored then, and the text is the one
// CommitEntry gave.
SettingResult ApplySetting(ParameterOperations& ops, PresetRecord& record, const std::string& channelText,
                           const std::string& paramText, const std::vector<std::string>& values) {
    CheckSettingName(channelText, paramText);  // a name of SettingParameters() the channel has
    int channel = ParseChannel(channelText);
    std::string param = Lower(paramText);
    bool input = IsInput(channel);
    auto inputsOnly = [&] {
        if (!input) Refuse(param + " belongs to the inputs InA..InD");
    };
    auto outputsOnly = [&] {
        if (input) Refuse(param + " belongs to the outputs Out1..Out4");
    };

    if (param == "gain") {
        int position = GainPositionOf(Number("gain", One(param, values), "dB"));
        // Moves the position to the stored code, which starts at 0: -60 dB is position -280 and
        // code 0, 0 dB is code 280, and +12 dB is position 120 and code 400.
        ops.SetGain(channel, static_cast<std::uint16_t>(position + 280));
        return {true, GainText(position)};
    }
    if (param == "mute") {
        bool on = OnOff(param, One(param, values));
        ops.SetMute(channel, on);
        return {true, on ? "on" : "off"};
    }
    if (param == "polarity") {
        std::string v = Lower(One(param, values));
        // The message quotes the word as typed, not the lowered copy used for comparing.
        if (v != "normal" && v != "inverse") Refuse("polarity: expected normal or inverse, not " + Quoted(values[0]));
        ops.SetPolarity(channel, v == "inverse" ? 1 : 0);
        return {true, v};
    }
    if (param == "source") {
        inputsOnly();
        std::string v = Lower(One(param, values));
        if (v != "analog" && v != "digital") Refuse("source: expected analog or digital, not " + Quoted(values[0]));
        ops.SetSource(channel, v == "digital" ? 1 : 0);
        return {true, v};
    }
    if (param == "name") {
        std::string text;
        // A name with blanks may arrive as several words; they are joined with one blank each, so
        // \"Sub\" and \"L\" give \"Sub L\". No words at all give an empty name.
        for (std::size_t i = 0; i < values.size(); ++i) text += (i ? " " : "") + values[i];
        std::optional<std::string> latin1 = Latin1FromUtf8(text);
        if (!latin1) Refuse("name: only Latin-1 characters can be stored in a name");
        if (latin1->size() > rec::kNameSize) Refuse("name: at most 8 characters");
        // The braces zero the array, so a shorter name is padded with NUL bytes; \"Sub\" is
        // followed by five of them.
        std::array<std::uint8_t, rec::kNameSize> bytes{};
        std::copy(latin1->begin(), latin1->end(), bytes.begin());
        ops.SetChannelName(channel, bytes);
        return {true, "\"" + text + "\""};
    }
    if (param == "matrix") {
        outputsOnly();
        // The new mask replaces the old one, so inputs that are not listed are unrouted and none
        // clears them all. \"InA,InC\" sets bits 0 and 2, which makes 5.
        std::uint16_t mask = 0;
        std::string list = One(param, values);
        if (Lower(list) != "none") {
            std::size_t start = 0;
            // The comparison includes the end of the text, so a trailing comma, as in \"InA,\",
            // yields an empty item that ParseChannel refuses.
            while (start <= list.size()) {
                std::size_t comma = list.find(',', start);
                std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                int in = ParseChannel(item);
                if (!IsInput(in)) Refuse("matrix: routes inputs InA..InD, not " + Quoted(item));
                // Because the bit is set with OR, naming an input twice does no harm.
                mask = static_cast<std::uint16_t>(mask | (1u << in));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        ops.SetMatrix(channel, mask);
        return {true, list};
    }
    if (param == "delay") {
        outputsOnly();
        std::string text = One(param, values);
        std::string lower = Lower(text);
        // The ending selects the unit: \"10ft\" is feet, \"3.5m\" metres, and \"3.5ms\" or a bare
        // number milliseconds. The text goes to CommitEntry with its ending still on.
        DelayUnit unit = DelayUnit::Milliseconds;
        if (lower.ends_with("ft")) {
            unit = DelayUnit::Feet;
        } else if (lower.ends_with("m") && !lower.ends_with("ms")) {
            unit = DelayUnit::Metres;
        }
        // CommitEntry also gets the present delay, and on a refusal its text is the value that
        // stays, as the message below shows.
        EntryResult e = CommitEntry(Param::Delay, text, record.Delay(channel), unit);
        if (e.outcome == EntryOutcome::Refused) Refuse("delay: " + Quoted(text) + " is refused; it stays " + e.text);
        // Must come before SetDelay: an entry beyond the range comes back moved to the nearest
        // end, and would otherwise be stored as if it had been asked for.
        RefuseLimited("delay", text, e, Param::Delay, unit);
        if (e.outcome == EntryOutcome::Accepted) ops.SetDelay(channel, static_cast<std::uint16_t>(e.position));
        return {e.outcome == EntryOutcome::Accepted, e.text};
    }
    if (param == "hpf" || param == "lpf") {
        outputsOnly();
        return Filter(ops, record, channel, param == "hpf", values);
    }
    if (param == "peq") {
        outputsOnly();
        return Band(ops, record, channel, values);
    }

    // One row per gate or compressor field, so that the nine share one path. `kind` holds a
    // GateField or a CompField value, and `gate` tells which of the two it is.
    struct Field {
        const char* name;
        Param param;
        bool gate;
        int kind;
    };
    static const Field fields[] = {
        {"gate.threshold", Param::GateThreshold, true, static_cast<int>(GateField::Threshold)},
        {"gate.attack", Param::GateAttack, true, static_cast<int>(GateField::Attack)},
        {"gate.hold", Param::GateHold, true, static_cast<int>(GateField::Hold)},
        {"gate.release", Param::GateRelease, true, static_cast<int>(GateField::Release)},
        {"comp.threshold", Param::CompThreshold, false, static_cast<int>(CompField::Threshold)},
        {"comp.attack", Param::CompAttack, false, static_cast<int>(CompField::Attack)},
        {"comp.release", Param::CompRelease, false, static_cast<int>(CompField::Release)},
        {"comp.ratio", Param::CompRatio, false, static_cast<int>(CompField::Ratio)},
        {"comp.knee", Param::CompKnee, false, static_cast<int>(CompField::Knee)},
    };
    for (const Field& f : fields) {
        if (param != f.name) continue;
        if (f.gate) {
            inputsOnly();
        } else {
            outputsOnly();
        }
        int code = 0;
        if (f.gate) {
            GateSettings g = record.Gate(channel);
            // Indexed by the GateField value, so the order here must follow that enumeration:
            // release comes before hold, unlike in the table above.
            const std::uint16_t codes[] = {g.threshold, g.attack, g.release, g.hold};
            code = codes[f.kind];
        } else {
            CompSettings c = record.Comp(channel);
            // Indexed by the CompField value in the same way; a changed order would hand
            // CommitEntry another field's present value.
            const int codes[] = {c.threshold, c.attack, c.release, c.ratio, c.knee};
            code = codes[f.kind];
        }
        const std::string& text = One(param, values);
        // The record holds codes but entries work on positions, so the present code is converted
        // first. The setters below are given the resulting position, not a code.
        EntryResult e = CommitEntry(f.param, text, PositionFromCode(f.param, code));
        if (e.outcome == EntryOutcome::Refused) Refuse(param + ": " + Quoted(text) + " is refused; it stays " + e.text);
        RefuseLimited(param, text, e, f.param);
        // Any other outcome leaves the record alone, and the result's flag reports that no value
        // was set.
        if (e.outcome == EntryOutcome::Accepted) {
            if (f.gate) {
                ops.SetGateField(channel, static_cast<GateField>(f.kind), e.position);
            } else {
                ops.SetCompField(channel, static_cast<CompField>(f.kind), e.position);
            }
        }
        return {e.outcome == EntryOutcome::Accepted, e.text};
    }
    Refuse("unknown parameter " + Quoted(paramText));  // listed, but not handled above
}

}  // namespace korvade
