#pragma once

namespace korvade {

class PresetRecord;
class VirtualUnit;

// The two-way demonstration preset as a record (no test signal).
PresetRecord DemonstrationRecord();

// Sets a virtual unit up for a demonstration: its current preset becomes the two-way demonstration
// preset (tops on Out1 and Out2, subs on Out3 and Out4) and it plays pink noise, so an editor that
// reads it shows curves and moving meters at once.
void LoadDemonstration(VirtualUnit& unit);

}  // namespace korvade
