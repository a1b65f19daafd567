#pragma once
#include <array>
#include <string>

#include "link/Session.h"
#include "presets/PresetFile.h"

namespace korvade {

// A preset name as the unit keeps it: exactly 14 characters, padded with blanks.
std::array<std::uint8_t, rec::kPresetNameSize> PaddedPresetName(const std::string& text);

// Stores the current parameters into user slot k + 1 (k = 0..29) under `name`: sends the name
// (0x26), then on its acknowledgement the slot command (0x21), with the level poll paused and the
// progress shown. Off line only the slot lists learn the name. Returns false when off line.
bool StorePreset(Session& session, int slotIndex, const std::array<std::uint8_t, rec::kPresetNameSize>& name);

// Recalls preset `number` (0 = F00, 1..30) into the unit's working parameters (0x20), then reads
// them back block by block. Returns false when off line (nothing is sent).
bool RecallPreset(Session& session, int number);

// Takes a preset image, as read from a preset file, into the record and sends every parameter to
// the unit (125 commands). When connected, the progress ("Loading preset", no count) stays shown
// until the next level reply after the last of them, which proves the unit has taken them all.
// Returns true when sent.
bool LoadPresetImage(Session& session, const PresetImage& image);

}  // namespace korvade
