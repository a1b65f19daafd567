#pragma once
#include <cstdint>
#include <vector>

#include "model/PresetRecord.h"
#include "protocol/Message.h"

namespace korvade {

// One command that sets a parameter on the unit to the value a record holds.
struct ParameterCommand {
    Message message;
    // The send mode the single edit of this parameter uses (true: appended, never replaced).
    bool append;
    // The channel the command addresses; -1 for the preset name and the polls.
    int channel;
    // The unit applies the command to the channel's whole link group.
    bool groupWide;
};

// The command of one field of `record`, addressed to device `id`; each carries the mode its edit uses.
ParameterCommand GainParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand PolarityParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand MuteParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand GateParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand CompParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand HighPassParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand LowPassParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand DelayParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand MatrixParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand SourceParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand LinkMaskParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand ChannelNameParameter(const PresetRecord& record, std::uint8_t id, int channel);
ParameterCommand EqBypassParameter(const PresetRecord& record, std::uint8_t id, int channel);
// A band with the given bypass bit, in replaceable mode (as a band edit sends it).
ParameterCommand BandParameter(std::uint8_t id, int channel, int band, const PeqBand& value, bool bypass);

// Every parameter of the preset image, in the order a preset load sends them: the preset name, per
// input its name, source, gate, gain, polarity and link; per output its name, matrix, high pass, low
// pass, compressor, gain, polarity, delay and link; the eight mutes; every band of every output
// (with its bypass bit), each followed by a poll.
std::vector<ParameterCommand> PresetImageCommands(const PresetRecord& record, std::uint8_t id);

// The tuning of a record: the preset image's commands followed by every output's EQ bypass, which
// the record keeps outside the image. Two records give lists of the same length and layout.
std::vector<ParameterCommand> TuningCommands(const PresetRecord& record, std::uint8_t id);

// True for the record bytes that belong to the tuning: the preset image and the EQ bypass mask.
bool IsTuningByte(std::size_t offset);

}  // namespace korvade
