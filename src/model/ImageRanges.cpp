#include "model/ImageRanges.h"

#include "model/FrequencyScales.h"
#include "model/ValueScales.h"

namespace korvade {

namespace {
constexpr int kChannelMask = 0x0F;  // one bit per channel of a kind
constexpr int kBandMask = 0x7F;     // one bit per band

class Fields {
  public:
    void Add(std::string label, int code, int minimum, int maximum) {
        fields_.push_back({std::move(label), code, minimum, maximum});
    }
    void Add(std::string label, Param param, int code) {
        SliderRange range = RangeOf(param);
        Add(std::move(label), code, range.minimum + CodeOffset(param), range.maximum + CodeOffset(param));
    }
    std::vector<FieldRange> Take() { return std::move(fields_); }

  private:
    std::vector<FieldRange> fields_;
};
}  // namespace

std::vector<FieldRange> ImageFieldRanges(const PresetRecord& r) {
    Fields f;
    for (int c = 0; c < kInputs; ++c) {
        std::string p = ChannelLabel(c) + ".";
        GateSettings gate = r.Gate(c);
        f.Add(p + "source", r.Source(c), 0, 1);
        f.Add(p + "gate.attack", Param::GateAttack, gate.attack);
        f.Add(p + "gate.release", Param::GateRelease, gate.release);
        f.Add(p + "gate.hold", Param::GateHold, gate.hold);
        f.Add(p + "gate.threshold", Param::GateThreshold, gate.threshold);
        f.Add(p + "gain", Param::Gain, r.Gain(c));
        f.Add(p + "polarity", r.Polarity(c), 0, 1);
        f.Add(p + "link", r.LinkMask(c), 0, kChannelMask);
    }
    for (int c = kInputs; c < kChannels; ++c) {
        std::string p = ChannelLabel(c) + ".";
        Crossover x = r.GetCrossover(c);
        CompSettings comp = r.Comp(c);
        f.Add(p + "matrix", r.MatrixMask(c), 0, kChannelMask);
        f.Add(p + "hpf.freq", x.highPassFreq, 0, kMaxFreqIndex);
        f.Add(p + "lpf.freq", x.lowPassFreq, 0, kMaxFreqIndex);
        f.Add(p + "hpf.type", x.highPassType, 0, kSlopeCount - 1);
        f.Add(p + "lpf.type", x.lowPassType, 0, kSlopeCount - 1);
        for (int b = 0; b < kBands; ++b) {
            std::string q = p + "peq" + std::to_string(b + 1) + ".";
            PeqBand band = r.Band(c, b);
            f.Add(q + "gain", band.gain, 0, kMaxEqGainCode);
            f.Add(q + "freq", band.freq, 0, kMaxFreqIndex);
            f.Add(q + "q", band.q, 0, kMaxQIndex);
            f.Add(q + "type", band.type, 0, kEqTypeCount - 1);
        }
        f.Add(p + "comp.ratio", Param::CompRatio, comp.ratio);
        f.Add(p + "comp.knee", Param::CompKnee, comp.knee);
        f.Add(p + "comp.attack", Param::CompAttack, comp.attack);
        f.Add(p + "comp.release", Param::CompRelease, comp.release);
        f.Add(p + "comp.threshold", Param::CompThreshold, comp.threshold);
        f.Add(p + "gain", Param::Gain, r.Gain(c));
        f.Add(p + "polarity", r.Polarity(c), 0, 1);
        f.Add(p + "delay", Param::Delay, r.Delay(c));
        f.Add(p + "link", r.LinkMask(c), 0, kChannelMask);
    }
    f.Add("inputs.mute", r.Word(rec::InputMuteMask), 0, kChannelMask);
    f.Add("outputs.mute", r.Word(rec::OutputMuteMask), 0, kChannelMask);
    for (int c = kInputs; c < kChannels; ++c) f.Add(ChannelLabel(c) + ".peq.bypass", r.PeqBypassMask(c), 0, kBandMask);
    return f.Take();
}

std::optional<std::string> FirstFieldOutOfRange(const PresetRecord& record) {
    for (const FieldRange& field : ImageFieldRanges(record)) {
        if (field.InRange()) continue;
        return field.label + ": code " + std::to_string(field.code) + ", valid " + std::to_string(field.minimum) + "\u2013" +
               std::to_string(field.maximum);
    }
    return std::nullopt;
}

}  // namespace korvade
