#include "model/ParameterOperations.h"

#include <algorithm>
#include <stdexcept>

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

void ParameterOperations::Send(const LCmd& command, bool append) {
    if (sink_) sink_->SendCommand(command, append);
}

template <typename Write>
void ParameterOperations::ForGroup(int channel, Write write) {
    for (int member : LinkGroupOf(unit_.record, channel)) write(member);
}

void ParameterOperations::SetGain(int channel, std::uint16_t code) {
    ForGroup(channel, [&](int c) { unit_.record.SetGain(c, code); });
    if (!ControlsUpdating) Send(CM_MCS_GAIN(Id(), Ch(channel), code), kReplaceable);
}

void ParameterOperations::SetPolarity(int channel, std::uint16_t flag) {
    ForGroup(channel, [&](int c) { unit_.record.SetPolarity(c, flag); });
    if (!ControlsUpdating) Send(CM_MCS_POLARITY(Id(), Ch(channel), flag), kReplaceable);
}

void ParameterOperations::SetMute(int channel, bool on) {
    ForGroup(channel, [&](int c) { unit_.record.SetMute(c, on); });
    if (!ControlsUpdating) Send(CM_MCS_MUTE(Id(), Ch(channel), on), kReplaceable);
}

void ParameterOperations::SetGate(int channel, const GateSettings& gate) {
    RequireInput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetGate(c, gate); });
    if (!ControlsUpdating)
        Send(CM_MCS_GATE(Id(), Ch(channel), gate.attack, gate.release, gate.hold, gate.threshold), kReplaceable);
}

void ParameterOperations::SetComp(int channel, const CompSettings& comp) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetComp(c, comp); });
    if (!ControlsUpdating)
        Send(CM_MCS_COMP(Id(), Ch(channel), comp.ratio, comp.knee, comp.attack, comp.release, comp.threshold),
             kReplaceable);
}

void ParameterOperations::SetBand(int channel, int band, const PeqBand& value, bool bypass) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetBand(c, band, value); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating)
        Send(CM_MCS_PEQ(Id(), Ch(channel), static_cast<std::uint8_t>(band), value.gain, value.freq, value.q, value.type,
                        bypass),
             kReplaceable);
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
        Send(CM_MCS_PEQ(Id(), Ch(channel), static_cast<std::uint8_t>(band), value.gain, value.freq, value.q, value.type,
                        false),
             kAppended);
}

void ParameterOperations::SetEqBypass(int channel, bool on) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetEqBypass(c, on); });
    if (!ControlsUpdating) Send(CM_MCS_CMD(Id(), cmd::EqBypass, Ch(channel), on ? 1 : 0), kReplaceable);
}

void ParameterOperations::SetHighPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetHighPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating) Send(CM_MCS_HIGH_PASS(Id(), Ch(channel), freq, type), kReplaceable);
}

void ParameterOperations::SetLowPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetLowPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    if (!ControlsUpdating) Send(CM_MCS_LOW_PASS(Id(), Ch(channel), freq, type), kReplaceable);
}

void ParameterOperations::SetDelay(int channel, std::uint16_t code) {
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetDelay(c, code); });
    if (!ControlsUpdating) Send(CM_MCS_DELAY(Id(), Ch(channel), code), kReplaceable);
}

void ParameterOperations::SetMatrix(int channel, std::uint16_t mask) {
    unit_.record.SetMatrixMask(channel, mask);
    if (!ControlsUpdating) Send(CM_MCS_MATRIX(Id(), Ch(channel), mask), kReplaceable);
}

void ParameterOperations::SetSource(int channel, std::uint16_t value) {
    unit_.record.SetSource(channel, value);
    if (!ControlsUpdating) Send(CM_MCS_CMD(Id(), cmd::Source, Ch(channel), LowByte(value)), kReplaceable);
}

void ParameterOperations::SetLinkMask(int channel, std::uint16_t mask) {
    unit_.record.SetLinkMask(channel, mask);
    if (!ControlsUpdating) Send(CM_MCS_CMD(Id(), cmd::LinkMask, Ch(channel), LowByte(mask)), kAppended);
}

void ParameterOperations::SetChannelName(int channel, std::span<const std::uint8_t, rec::kNameSize> name) {
    std::copy(name.begin(), name.end(), unit_.record.Name(channel).begin());
    if (!ControlsUpdating) Send(CM_MCS_CHANNEL_NAME(Id(), Ch(channel), unit_.record.Name(channel)), kAppended);
}

void ParameterOperations::SetDelayUnit(std::uint16_t unit) {
    unit_.record.SetWord(rec::DelayUnit, unit);
    if (!ControlsUpdating) Send(CM_MCS_DELAYUNIT(Id(), LowByte(unit)), kReplaceable);
}

void ParameterOperations::SetMemoryMode(std::uint16_t mode) {
    unit_.record.SetWord(rec::MemoryMode, mode);
    if (!ControlsUpdating) Send(CM_MCS_CMD(Id(), cmd::MemoryMode, LowByte(mode)), kAppended);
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
    Send(CM_MCS_PRESETNAME(id, r.PresetName()), kAppended);
    for (int c = 0; c < kInputs; ++c) {
        GateSettings g = r.Gate(c);
        Send(CM_MCS_CHANNEL_NAME(id, Ch(c), r.Name(c)), kAppended);
        Send(CM_MCS_CMD(id, cmd::Source, Ch(c), LowByte(r.Source(c))), kAppended);
        Send(CM_MCS_GATE(id, Ch(c), g.attack, g.release, g.hold, g.threshold), kAppended);
        Send(CM_MCS_GAIN(id, Ch(c), r.Gain(c)), kAppended);
        Send(CM_MCS_POLARITY(id, Ch(c), r.Polarity(c)), kAppended);
        Send(CM_MCS_CMD(id, cmd::LinkMask, Ch(c), LowByte(r.LinkMask(c))), kAppended);
    }
    for (int c = kInputs; c < kChannels; ++c) {
        Crossover x = r.GetCrossover(c);
        CompSettings comp = r.Comp(c);
        Send(CM_MCS_CHANNEL_NAME(id, Ch(c), r.Name(c)), kAppended);
        Send(CM_MCS_MATRIX(id, Ch(c), r.MatrixMask(c)), kAppended);
        Send(CM_MCS_HIGH_PASS(id, Ch(c), x.highPassFreq, x.highPassType), kAppended);
        Send(CM_MCS_LOW_PASS(id, Ch(c), x.lowPassFreq, x.lowPassType), kAppended);
        Send(CM_MCS_COMP(id, Ch(c), comp.ratio, comp.knee, comp.attack, comp.release, comp.threshold), kAppended);
        Send(CM_MCS_GAIN(id, Ch(c), r.Gain(c)), kAppended);
        Send(CM_MCS_POLARITY(id, Ch(c), r.Polarity(c)), kAppended);
        Send(CM_MCS_DELAY(id, Ch(c), r.Delay(c)), kAppended);
        Send(CM_MCS_CMD(id, cmd::LinkMask, Ch(c), LowByte(r.LinkMask(c))), kAppended);
    }
    for (int c = 0; c < kInputs; ++c) Send(CM_MCS_MUTE(id, Ch(c), r.Mute(c)), kAppended);
    for (int c = kInputs; c < kChannels; ++c) Send(CM_MCS_MUTE(id, Ch(c), r.Mute(c)), kAppended);
    for (int c = kInputs; c < kChannels; ++c) {
        std::uint16_t bypass = r.PeqBypassMask(c);
        for (int b = 0; b < kBands; ++b) {
            PeqBand band = r.Band(c, b);
            Send(CM_MCS_PEQ(id, Ch(c), static_cast<std::uint8_t>(b), band.gain, band.freq, band.q, band.type,
                            (bypass >> b) & 1),
                 kAppended);
            Send(CM_MCS_CMD(id, cmd::Poll), kAppended);
        }
    }
    for (int c = kInputs; c < kChannels; ++c)
        if (onCurvesChanged) onCurvesChanged(c);
}

}  // namespace korvade
