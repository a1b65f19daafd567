/*
 * Builds the commands that carry a record's values to the unit, one builder per parameter. Each
 * result holds the message along with how to queue it, which channel it addresses and whether the
 * unit spreads it over the link group. The list builders string these together in a fixed order,
 * so a single edit and a full load encode a parameter the same way. Nothing is sent from here and
 * the record is only read.
 */
#include "model/ParameterCommands.h"

#include "protocol/Commands.h"

namespace korvade {

namespace {
// Names for the two flags of ParameterCommand, which is filled by position: message, append,
// channel, groupWide.
constexpr bool kReplaceable = false;
constexpr bool kAppended = true;
constexpr bool kGroupWide = true;
constexpr bool kOwnChannel = false;

std::uint8_t Ch(int channel) { return static_cast<std::uint8_t>(channel); }
// The record keeps these values as 16-bit words while the command takes one byte; the high byte is
// dropped, so 0x0103 would go out as 0x03.
std::uint8_t LowByte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
}  // namespace

ParameterCommand GainParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {GainCommand(id, Ch(channel), record.Gain(channel)), kReplaceable, channel, kGroupWide};
}

ParameterCommand PolarityParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {PolarityCommand(id, Ch(channel), record.Polarity(channel)), kReplaceable, channel, kGroupWide};
}

ParameterCommand MuteParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {MuteCommand(id, Ch(channel), record.Mute(channel)), kReplaceable, channel, kGroupWide};
}

// One gate command carries all four settings, so changing a single one still sends the other three
// as the record holds them.
ParameterCommand GateParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    GateSettings g = record.Gate(channel);
    return {GateCommand(id, Ch(channel), g.attack, g.release, g.hold, g.threshold), kReplaceable, channel,
            kGroupWide};
}

ParameterCommand CompParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    CompSettings c = record.Comp(channel);
    return {CompCommand(id, Ch(channel), c.ratio, c.knee, c.attack, c.release, c.threshold), kReplaceable, channel,
            kGroupWide};
}

ParameterCommand HighPassParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    Crossover x = record.GetCrossover(channel);
    return {HighPassCommand(id, Ch(channel), x.highPassFreq, x.highPassType), kReplaceable, channel, kGroupWide};
}

ParameterCommand LowPassParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    Crossover x = record.GetCrossover(channel);
    return {LowPassCommand(id, Ch(channel), x.lowPassFreq, x.lowPassType), kReplaceable, channel, kGroupWide};
}

ParameterCommand DelayParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {DelayCommand(id, Ch(channel), record.Delay(channel)), kReplaceable, channel, kGroupWide};
}

// Routing belongs to the one channel even when it is linked, so a caller that wants the same
// matrix on a whole group needs one command per member.
ParameterCommand MatrixParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {MatrixCommand(id, Ch(channel), record.MatrixMask(channel)), kReplaceable, channel, kOwnChannel};
}

ParameterCommand SourceParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {PlainCommand(id, cmd::Source, Ch(channel), LowByte(record.Source(channel))), kReplaceable, channel,
            kOwnChannel};
}

// Appended, so that no link change is replaced by a later one while it waits.
ParameterCommand LinkMaskParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {PlainCommand(id, cmd::LinkMask, Ch(channel), LowByte(record.LinkMask(channel))), kAppended, channel,
            kOwnChannel};
}

ParameterCommand ChannelNameParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {ChannelNameCommand(id, Ch(channel), record.Name(channel)), kAppended, channel, kOwnChannel};
}

ParameterCommand EqBypassParameter(const PresetRecord& record, std::uint8_t id, int channel) {
    return {PlainCommand(id, cmd::EqBypass, Ch(channel), record.EqBypass(channel) ? 1 : 0), kReplaceable, channel,
            kGroupWide};
}

// Takes the band and its bypass bit from the caller instead of the record, so the record must be
// updated separately. The bit travels in the same message as the band.
ParameterCommand BandParameter(std::uint8_t id, int channel, int band, const PeqBand& value, bool bypass) {
    return {PeqCommand(id, Ch(channel), static_cast<std::uint8_t>(band), value.gain, value.freq, value.q, value.type,
                       bypass),
            kReplaceable, channel, kGroupWide};
}

std::vector<ParameterCommand> PresetImageCommands(const PresetRecord& r, std::uint8_t id) {
    std::vector<ParameterCommand> list;
    // The preset name belongs to no channel, hence -1.
    list.push_back({PresetNameCommand(id, r.PresetName()), kAppended, -1, kOwnChannel});
    using Field = ParameterCommand (*)(const PresetRecord&, std::uint8_t, int);
    // The order within these two tables is the order of sending. The link mask stands last, so a
    // channel's other fields in the table go out before its link mask.
    static constexpr Field kInputFields[] = {ChannelNameParameter, SourceParameter,   GateParameter,
                                             GainParameter,        PolarityParameter, LinkMaskParameter};
    static constexpr Field kOutputFields[] = {ChannelNameParameter, MatrixParameter, HighPassParameter,
                                              LowPassParameter,     CompParameter,   GainParameter,
                                              PolarityParameter,    DelayParameter,  LinkMaskParameter};
    for (int c = 0; c < kInputs; ++c)
        for (Field field : kInputFields) list.push_back(field(r, id, c));
    for (int c = kInputs; c < kChannels; ++c)
        for (Field field : kOutputFields) list.push_back(field(r, id, c));
    // Mutes follow in a pass of their own, after the table fields of all channels.
    for (int c = 0; c < kChannels; ++c) list.push_back(MuteParameter(r, id, c));
    for (int c = kInputs; c < kChannels; ++c) {
        std::uint16_t bypass = r.PeqBypassMask(c);
        for (int b = 0; b < kBands; ++b) {
            // Bit b of the mask belongs to band b: a mask of 0x05 marks bands 0 and 2 as bypassed.
            list.push_back(BandParameter(id, c, b, r.Band(c, b), (bypass >> b) & 1));
            // The poll is an entry of the list like any other, so seven bands add 14 entries per
            // output. Code that walks the list must expect channel -1 between the bands.
            list.push_back({PlainCommand(id, cmd::Poll), kAppended, -1, kOwnChannel});
        }
    }
    return list;
}

std::vector<ParameterCommand> TuningCommands(const PresetRecord& record, std::uint8_t id) {
    std::vector<ParameterCommand> list = PresetImageCommands(record, id);
    // One entry per output at the very end, so the image commands keep their positions in the
    // longer list. The length does not depend on the record's values, which lets two lists be
    // compared entry by entry.
    for (int c = kInputs; c < kChannels; ++c) list.push_back(EqBypassParameter(record, id, c));
    return list;
}

bool IsTuningByte(std::size_t offset) {
    // The image range excludes its end offset. The bypass mask is a two-byte word outside it, so
    // both of its bytes are tested.
    return (offset >= rec::ImageBegin && offset < rec::ImageBegin + rec::kImageSize) ||
           offset == rec::EqBypassMask || offset == rec::EqBypassMask + 1;
}

}  // namespace korvade
