/*
 * Carries out parameter edits: each one changes the record first and then sends the command built
 * for it. Linked parameters are written to every member of the group in the record, while a single
 * command goes out, because the unit applies it to the group itself. Edit scopes put one pair of
 * hooks around an edit, however many other operations it calls. Filter and band changes also
 * report to onCurvesChanged, after the record is written and before the command is sent. Without a
 * sink the record still changes and nothing is sent.
 */
#include "model/ParameterOperations.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "model/BandRules.h"
#include "model/FrequencyScales.h"
#include "model/LinkGroup.h"
#include "protocol/Commands.h"

namespace korvade {

namespace {
constexpr bool kReplaceable = false;
constexpr bool kAppended = true;
// Turns a threshold value into its code for compressor and gate alike: -60 is stored as 120, and
// -180 is code 0.
constexpr int kThresholdOffset = 180;

std::uint8_t LowByte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

void RequireOutput(int channel) {
    if (!IsOutput(channel)) throw std::out_of_range("not an output channel: " + std::to_string(channel));
}
void RequireInput(int channel) {
    if (!IsInput(channel)) throw std::out_of_range("not an input channel: " + std::to_string(channel));
}
}  // namespace

// The hooks run around the outermost scope only.
ParameterOperations::EditScope::EditScope(ParameterOperations& operations)
    : ops_(operations), hooked_(operations.editDepth_++ == 0) {
    // Runs before the operation writes anything, so the hook still sees the record as it was.
    // Scopes opened inside this one find a depth above 0 and stay silent.
    if (hooked_ && ops_.onBeforeEdit) ops_.onBeforeEdit();
}

ParameterOperations::EditScope::~EditScope() {
    // The depth goes down on every exit, exceptions included; otherwise no later edit would count
    // as outermost and the hooks would stop running.
    --ops_.editDepth_;
    // An edit broken off by an exception leaves no step.
    if (hooked_ && ops_.onAfterEdit && std::uncaught_exceptions() == 0) ops_.onAfterEdit();
}

std::uint8_t ParameterOperations::Id() const { return sink_ ? sink_->CurrentDeviceId() : 0; }

void ParameterOperations::Send(const Message& command, bool append) {
    if (sink_) sink_->SendCommand(command, append);
}

void ParameterOperations::Send(const ParameterCommand& command) {
    Send(command.message, command.append);
}

// The member list is complete before the first write, so the writes cannot change which channels
// are visited. An unlinked channel is a group of one.
template <typename Write>
void ParameterOperations::ForGroup(int channel, Write write) {
    for (int member : LinkGroupOf(unit_.record, channel)) write(member);
}

void ParameterOperations::SetGain(int channel, std::uint16_t code) {
    EditScope edit(*this);
    ForGroup(channel, [&](int c) { unit_.record.SetGain(c, code); });
    // The command is built from the record after the write, so it carries the new value. This
    // order holds for all setters that pass the record to a builder.
    Send(GainParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetPolarity(int channel, std::uint16_t flag) {
    EditScope edit(*this);
    ForGroup(channel, [&](int c) { unit_.record.SetPolarity(c, flag); });
    Send(PolarityParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetMute(int channel, bool on) {
    EditScope edit(*this);
    ForGroup(channel, [&](int c) { unit_.record.SetMute(c, on); });
    Send(MuteParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetGate(int channel, const GateSettings& gate) {
    EditScope edit(*this);
    // Link groups stay within one kind, so checking this channel covers all members that are
    // written.
    RequireInput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetGate(c, gate); });
    Send(GateParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetComp(int channel, const CompSettings& comp) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetComp(c, comp); });
    Send(CompParameter(unit_.record, Id(), channel));
}

// The bypass state is only sent here, not stored; a caller that changes it must also set the bit
// in the record, as EditBand does.
void ParameterOperations::SetBand(int channel, int band, const PeqBand& value, bool bypass) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetBand(c, band, value); });
    if (onCurvesChanged) onCurvesChanged(channel);
    Send(BandParameter(Id(), channel, band, value, bypass));
}

PeqBand ParameterOperations::EditBand(int channel, int band, PeqBand value, bool bypass, BandQ q) {
    EditScope edit(*this);
    RequireOutput(channel);
    // Has to be read before SetBand overwrites it, because the Q rule depends on both the old and
    // the new type.
    int oldType = unit_.record.Band(channel, band).type;
    // ByType leaves the choice of Q to the rule for the type change. Otherwise the given Q is kept
    // and only capped: 50 under a limit of 40 becomes 40.
    int qIndex = q == BandQ::ByType ? BandQForType(oldType, value.type, value.q) : std::min<int>(value.q, MaxBandQ(value.type));
    value.q = static_cast<std::uint8_t>(qIndex);
    // The bit goes in before SetBand, whose onCurvesChanged call would otherwise show the new band
    // with the old bypass state.
    SetBandBypassBit(channel, band, bypass);
    SetBand(channel, band, value, bypass);
    // The Q may differ from the one passed in, so the caller gets back what was stored and sent.
    return value;
}

void ParameterOperations::SetOutputBands(int channel, std::span<const PeqBand> bands) {
    EditScope edit(*this);
    RequireOutput(channel);
    // Checked before the loop, so a list that is too long changes no band.
    if (bands.size() > static_cast<std::size_t>(kBands)) throw std::out_of_range("an output has seven bands");
    for (int b = 0; b < kBands; ++b) {
        PeqBand band = unit_.record.Band(channel, b);
        if (static_cast<std::size_t>(b) < bands.size()) {
            band = bands[static_cast<std::size_t>(b)];
        } else {
            // Bands past the end of the list are flattened but keep their frequency and Q. With
            // three bands given, 0 to 2 are replaced and 3 to 6 get type 0 and zero gain.
            band.type = 0;
            band.gain = kEqGainZeroCode;
        }
        // Every band comes out with its bypass cleared and sends its own command. The outer scope
        // makes all of them one step for the hooks.
        EditBand(channel, b, band, false, BandQ::AsGiven);
    }
}

void ParameterOperations::SetBandBypassBit(int channel, int band, bool on) {
    EditScope edit(*this);
    RequireOutput(channel);
    auto bit = static_cast<std::uint16_t>(1u << band);
    ForGroup(channel, [&](int c) {
        // Each member's own mask is read and changed, so differing bits of other bands survive:
        // with band 1 switched on, 0x05 becomes 0x07 and 0x08 becomes 0x0A. Nothing is sent; the
        // bit reaches the unit with the band command.
        std::uint16_t mask = unit_.record.PeqBypassMask(c);
        unit_.record.SetPeqBypassMask(c, static_cast<std::uint16_t>(on ? mask | bit : mask & ~bit));
    });
}

void ParameterOperations::ResetBand(int channel, int band, const PeqBand& value) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetBand(c, band, value); });
    SetBandBypassBit(channel, band, false);
    if (onCurvesChanged) onCurvesChanged(channel);
    // Only the message is taken from the builder. Its replaceable mode is overruled, so a later
    // edit of the band cannot take the place of the reset in the queue.
    Send(BandParameter(Id(), channel, band, value, false).message, kAppended);
}

void ParameterOperations::SetEqBypass(int channel, bool on) {
    EditScope edit(*this);
    RequireOutput(channel);
    // This flag is separate from the per-band bypass bits, which keep their values while the whole
    // EQ is bypassed.
    ForGroup(channel, [&](int c) { unit_.record.SetEqBypass(c, on); });
    Send(EqBypassParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetHighPass(int channel, std::uint16_t freq, std::uint8_t type) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetHighPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    Send(HighPassParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetLowPass(int channel, std::uint16_t freq, std::uint8_t type) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetLowPass(c, freq, type); });
    if (onCurvesChanged) onCurvesChanged(channel);
    Send(LowPassParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetDelay(int channel, std::uint16_t code) {
    EditScope edit(*this);
    RequireOutput(channel);
    ForGroup(channel, [&](int c) { unit_.record.SetDelay(c, code); });
    Send(DelayParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetMatrix(int channel, std::uint16_t mask) {
    EditScope edit(*this);
    // Written to this channel alone, matching the command, which the unit does not spread over the
    // group. Source, link mask and name work the same way.
    unit_.record.SetMatrixMask(channel, mask);
    Send(MatrixParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetSource(int channel, std::uint16_t value) {
    EditScope edit(*this);
    unit_.record.SetSource(channel, value);
    Send(SourceParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetLinkMask(int channel, std::uint16_t mask) {
    EditScope edit(*this);
    // Only this channel's mask changes. Forming or dissolving a group takes one call for each
    // channel whose mask differs afterwards.
    unit_.record.SetLinkMask(channel, mask);
    Send(LinkMaskParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetChannelName(int channel, std::span<const std::uint8_t, rec::kNameSize> name) {
    EditScope edit(*this);
    std::copy(name.begin(), name.end(), unit_.record.Name(channel).begin());
    Send(ChannelNameParameter(unit_.record, Id(), channel));
}

void ParameterOperations::SetDelayUnit(std::uint16_t unit) {
    // No edit scope here or in SetMemoryMode, so neither change runs the edit hooks by itself.
    unit_.record.SetWord(rec::DelayUnit, unit);
    Send(DelayUnitCommand(Id(), LowByte(unit)), kReplaceable);
}

void ParameterOperations::SetMemoryMode(std::uint16_t mode) {
    unit_.record.SetWord(rec::MemoryMode, mode);
    Send(PlainCommand(Id(), cmd::MemoryMode, LowByte(mode)), kAppended);
}

void ParameterOperations::SetCompField(int channel, CompField kind, int value) {
    EditScope edit(*this);
    // Starts from the channel's current settings and replaces one field. SetComp then writes the
    // full set to the group, so linked outputs also take over this channel's other compressor
    // values.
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
    EditScope edit(*this);
    GateSettings gate = unit_.record.Gate(channel);
    switch (kind) {
        case GateField::Threshold: gate.threshold = static_cast<std::uint16_t>(value + kThresholdOffset); break;
        case GateField::Attack: gate.attack = static_cast<std::uint16_t>(value); break;
        case GateField::Release: gate.release = static_cast<std::uint16_t>(value); break;
        case GateField::Hold: gate.hold = static_cast<std::uint16_t>(value); break;
    }
    // SetGate does the input check, the group write and the sending; its scope is nested, so the
    // hooks run once.
    SetGate(channel, gate);
}

void ParameterOperations::ApplyPresetImage(std::span<const std::uint8_t, rec::kImageSize> image) {
    // The image has to be in the record first, since the commands below are built from it. No edit
    // scope is opened, so a load does not run the edit hooks.
    unit_.record.SetImage(image);
    // A load sends every parameter appended, whatever mode the single edit uses.
    for (const ParameterCommand& command : PresetImageCommands(unit_.record, Id())) Send(command.message, kAppended);
    // An image replaces the filters and bands of all outputs, so each output's curves are
    // reported, once the commands have been handed over.
    for (int c = kInputs; c < kChannels; ++c)
        if (onCurvesChanged) onCurvesChanged(c);
}

}  // namespace korvade
