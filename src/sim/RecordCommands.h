#pragma once
#include <cstdint>
#include <span>

#include "model/PresetRecord.h"

namespace korvade {

// True for the codes of the commands that set one parameter of the current preset.
bool IsParameterCommand(std::uint8_t code);

// Carries out a parameter command on the record, as the unit does: a setting of a channel that
// belongs to a link group (gain, polarity, mute, gate, compressor, EQ band and its bypass bit,
// crossover filters, delay, whole-EQ bypass) is written into every member of the group; routing,
// source, link mask and name only into the channel named. A payload too short for its command, or
// a channel of the wrong kind, changes nothing. Values are stored as they come.
void ApplyParameterCommand(PresetRecord& record, std::uint8_t code, std::span<const std::uint8_t> payload);

// Copies the processing settings of channel `source` onto `destination` and the rest of its link
// group: for inputs the gate, gain, polarity and mute bit; for outputs the crossover filters, the
// seven bands, the compressor, gain, polarity and delay, the band-bypass word and the mute and
// whole-EQ-bypass bits. Names, routing, sources and link masks stay. Channels of different kinds,
// or the same channel twice, change nothing.
void CopyChannel(PresetRecord& record, int source, int destination);

}  // namespace korvade
