#include "model/ParameterOperations.h"

#include <algorithm>
#include <stdexcept>

#include "model/BandRules.h"
#include "model/LinkGroup.h"
#include "protocol/Commands.h"

namespace korvade {

namespace {
constexpr bool kReplaceable = false;
constexpr bool kAppended = true;
constexpr int kThresholdOffset = 180;

std::uint8_t Ch(int channel) { return static_cast<std::uint8_t>(channel); }
std::uint8_t LowByte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

void RequireOutput(int channel) {
    if (!IsOutput(channel)) throw std::out_of_range("not an output channel: " + std::to_string(channel));
}
void RequireInput(int channel) {
    if (!IsInput(channel)) throw std::out_of_range("not an input channel: " + std::to_string(channel));
}
}  // namespace

std::uint8_t ParameterOperations::Id() const { return sink_ ? sink_->CurrentDeviceId() : 0; }

void ParameterOperations::Send(const Message& command, bool append) {
    if (sink_) sink_->SendCommand(command, append);
}

template <typename Write>
void ParameterOperations::ForGroup(int channel, Write write) {
    for (int member : LinkGroupOf(unit_.record, channel)) write(member);
}

void ParameterOperations::SetGain(int channel, std::uint16_t code) {
    ForGroup(channel, [&](int c) { unit_.record.SetGain(c, code); });
    if (!ControlsUpdating) Send(GainCommand(Id(), Ch(channel), code), kReplaceable);
}

void ParameterOperations::SetPolarity(int channel, std::uint16_t flag) {
    ForGroup(channel, [&](int c) { unit_.record.SetPolarity(c, flag); });
    if (!ControlsUpdating) Send(PolarityCommand(Id(), Ch(channel), flag), kReplaceable);
}

void ParameterOperations::SetMute(int channel, bool on) {
    ForGroup(channel, [&](int c) { unit_.record.SetMute(c, on); });
    if (!ControlsUpdating) Send(MuteCommand(Id(), Ch(channel), on), kReplaceable);
}

void ParameterOperations::SetGate(int channel, const GateSettings& gate) {
    RequireInput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetGate(c, gate); });
    if (!ControlsUpdating)
        Send(GateCommand(Id(), Ch(channel), gate.attack, gate.release, gate.hold, gate.threshold), kReplaceable);
}

void ParameterOperations::SetComp(int channel, const CompSettings& comp) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetComp(c, comp); });
    if (!ControlsUpdating)
        Send(CompCommand(Id(), Ch(channel), comp.ratio, comp.knee, comp.attack, comp.release, comp.threshold),
             kReplaceable);
}

void ParameterOperations::SetBand(int channel, int band, const PeqBand& value, bool bypass) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetBand(c, band, value); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating)
        Send(PeqCommand(Id(), Ch(channel), static_cast<std::uint8_t>(band), value.gain, value.freq, value.q, value.type,
                        bypass),
             kReplaceable);
}

PeqBand ParameterOperations::EditBand(int channel, int band, PeqBand value, bool bypass, BandQ q) {
    RequireOutput(channel);
    int oldType = unit_.record.Band(channel, band).type;
    int qIndex = q == BandQ::ByType ? BandQForType(oldType, value.type, value.q) : std::min<int>(value.q, MaxBandQ(value.type));
    value.q = static_cast<std::uint8_t>(qIndex);
    SetBandBypassBit(channel, band, bypass);
    SetBand(channel, band, value, bypass);
    return value;
}

void ParameterOperations::SetBandBypassBit(int channel, int band, bool on) {
    RequireOutput(channel);
    auto bit = static_cast<std::uint16_t>(1u << band);
    ForGroup(channel, [&](int c) {
        std::uint16_t mask = unit_.record.PeqBypassMask(c);
        unit_.record.SetPeqBypassMask(c, static_cast<std::uint16_t>(on ? mask | bit : mask & ~bit));
    });
}

void ParameterOperations::ResetBand(int channel, int band, const PeqBand& value) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetBand(c, band, value); });
    SetBandBypassBit(channel, band, false);
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating)
        Send(PeqCommand(Id(), Ch(channel), static_cast<std::uint8_t>(band), value.gain, value.freq, value.q, value.type,
                        false),
             kAppended);
}

void ParameterOperations::SetEqBypass(int channel, bool on) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetEqBypass(c, on); });
    if (!ControlsUpdating) Send(PlainCommand(Id(), cmd::EqBypass, Ch(channel), on ? 1 : 0), kReplaceable);
}

void ParameterOperations::SetHighPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetHighPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating) Send(HighPassCommand(Id(), Ch(channel), freq, type), kReplaceable);
}

void ParameterOperations::SetLowPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetLowPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating) Send(LowPassCommand(Id(), Ch(channel), freq, type), kReplaceable);
}

void ParameterOperations::SetDelay(int channel, std::uint16_t code) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetDelay(c, code); });
    if (!ControlsUpdating) Send(DelayCommand(Id(), Ch(channel), code), kReplaceable);
}

void ParameterOperations::SetMatrix(int channel, std::uint16_t mask) {
    unit_.record.SetMatrixMask(channel, mask);
    if (!ControlsUpdating) Send(MatrixCommand(Id(), Ch(channel), mask), kReplaceable);
}

void ParameterOperations::SetSource(int channel, std::uint16_t value) {
    unit_.record.SetSource(channel, value);
    if (!ControlsUpdating) Send(PlainCommand(Id(), cmd::Source, Ch(channel), LowByte(value)), kReplaceable);
}

void ParameterOperations::SetLinkMask(int channel, std::uint16_t mask) {
    unit_.record.SetLinkMask(channel, mask);
    if (!ControlsUpdating) Send(PlainCommand(Id(), cmd::LinkMask, Ch(channel), LowByte(mask)), kAppended);
}

void ParameterOperations::SetChannelName(int channel, std::span<const std::uint8_t, rec::kNameSize> name) {
    std::copy(name.begin(), name.end(), unit_.record.Name(channel).begin());
    if (!ControlsUpdating) Send(ChannelNameCommand(Id(), Ch(channel), unit_.record.Name(channel)), kAppended);
}

void ParameterOperations::SetDelayUnit(std::uint16_t unit) {
    unit_.record.SetWord(rec::DelayUnit, unit);
    if (!ControlsUpdating) Send(DelayUnitCommand(Id(), LowByte(unit)), kReplaceable);
}

void ParameterOperations::SetMemoryMode(std::uint16_t mode) {
    unit_.record.SetWord(rec::MemoryMode, mode);
    if (!ControlsUpdating) Send(PlainCommand(Id(), cmd::MemoryMode, LowByte(mode)), kAppended);
}

void ParameterOperations::SetCompField(int channel, CompField kind, int value) {
    if (ControlsUpdating) return;
    CompSettings comp = unit_.record.Comp(channel);
    switch (kind) {
        case CompField::Threshold: comp.threshold = static_cast<std::uint16_t>(value + kThresholdOffset); break;
        case CompField::Attack: comp.attack = static_cast<std::uint16_t>(value); break;
        case CompField::Release: comp.release = static_cast<std::uint16_t>(value); break;
        case CompField::Ratio: comp.ratio = static_cast<std::uint8_t>(value); break;
        case CompField::Knee: comp.knee = static_cast<std::uint8_t>(value); break;
    }
    SetComp(channel, comp);
}

void ParameterOperations::SetGateField(int channel, GateField kind, int value) {
    if (ControlsUpdating) return;
    GateSettings gate = unit_.record.Gate(channel);
    switch (kind) {
        case GateField::Threshold: gate.threshold = static_cast<std::uint16_t>(value + kThresholdOffset); break;
        case GateField::Attack: gate.attack = static_cast<std::uint16_t>(value); break;
        case GateField::Release: gate.release = static_cast<std::uint16_t>(value); break;
        case GateField::Hold: gate.hold = static_cast<std::uint16_t>(value); break;
    }
    SetGate(channel, gate);
}

void ParameterOperations::ApplyPresetImage(std::span<const std::uint8_t, rec::kImageSize> image) {
    PresetRecord& r = unit_.record;
    r.SetImage(image);  // the same bytes the steps below store field by field
    const std::uint8_t id = Id();
    Send(PresetNameCommand(id, r.PresetName()), kAppended);
    for (int c = 0; c < kInputs; ++c) {
        GateSettings g = r.Gate(c);
        Send(ChannelNameCommand(id, Ch(c), r.Name(c)), kAppended);
        Send(PlainCommand(id, cmd::Source, Ch(c), LowByte(r.Source(c))), kAppended);
        Send(GateCommand(id, Ch(c), g.attack, g.release, g.hold, g.threshold), kAppended);
        Send(GainCommand(id, Ch(c), r.Gain(c)), kAppended);
        Send(PolarityCommand(id, Ch(c), r.Polarity(c)), kAppended);
        Send(PlainCommand(id, cmd::LinkMask, Ch(c), LowByte(r.LinkMask(c))), kAppended);
    }
    for (int c = kInputs; c < kChannels; ++c) {
        Crossover x = r.GetCrossover(c);
        CompSettings comp = r.Comp(c);
        Send(ChannelNameCommand(id, Ch(c), r.Name(c)), kAppended);
        Send(MatrixCommand(id, Ch(c), r.MatrixMask(c)), kAppended);
        Send(HighPassCommand(id, Ch(c), x.highPassFreq, x.highPassType), kAppended);
        Send(LowPassCommand(id, Ch(c), x.lowPassFreq, x.lowPassType), kAppended);
        Send(CompCommand(id, Ch(c), comp.ratio, comp.knee, comp.attack, comp.release, comp.threshold), kAppended);
        Send(GainCommand(id, Ch(c), r.Gain(c)), kAppended);
        Send(PolarityCommand(id, Ch(c), r.Polarity(c)), kAppended);
        Send(DelayCommand(id, Ch(c), r.Delay(c)), kAppended);
        Send(PlainCommand(id, cmd::LinkMask, Ch(c), LowByte(r.LinkMask(c))), kAppended);
    }
    for (int c = 0; c < kInputs; ++c) Send(MuteCommand(id, Ch(c), r.Mute(c)), kAppended);
    for (int c = kInputs; c < kChannels; ++c) Send(MuteCommand(id, Ch(c), r.Mute(c)), kAppended);
    for (int c = kInputs; c < kChannels; ++c) {
        std::uint16_t bypass = r.PeqBypassMask(c);
        for (int b = 0; b < kBands; ++b) {
            PeqBand band = r.Band(c, b);
            Send(PeqCommand(id, Ch(c), static_cast<std::uint8_t>(b), band.gain, band.freq, band.q, band.type,
                            (bypass >> b) & 1),
                 kAppended);
            Send(PlainCommand(id, cmd::Poll), kAppended);
        }
    }
    for (int c = kInputs; c < kChannels; ++c)
        if (onCurvesChanged) onCurvesChanged(c);
}

}  // namespace korvade
