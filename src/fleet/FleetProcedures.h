#pragma once
#include <functional>
#include <string>
#include <vector>

#include "fleet/Drift.h"
#include "fleet/FleetRun.h"
#include "presets/PresetFile.h"

namespace korvade {

// The fleet procedures: each makes one procedure object per unit of a run.

// Who is there: the unit is connected and identified, and its active preset read (its model, id and
// active preset come with its status); a locked unit is a result ("locked"), not a failure.
// `probe`: ask each address first whether two units answer from it (not needed when discovery
// found the units); a unit at an address of `conflicts` is refused without being asked.
ProcedureFactory IdentifyUnits(bool probe = true, const std::vector<std::string>& conflicts = {});

// Backs every unit up into `folder`/NAME.unt (UnitFile's format, byte for byte what a single
// backup writes). A file is written only once its unit's backup is complete, so a unit that fails
// leaves its earlier file as it was. A folder that cannot take the file refuses the unit at once.
ProcedureFactory BackUpInto(const std::string& folder);

// Restores every unit from `folder`/NAME.unt. A unit whose file is missing or damaged is refused
// before anything is sent to it. Ends when the unit restarts.
ProcedureFactory RestoreFrom(const std::string& folder);

// Reads every unit's live state and stored slots and compares them with its design: the venue's
// design file when it names one, else `folder`/NAME.unt. The differences are the unit's findings;
// a unit with any is drifted. A design that cannot be read fails the unit.
ProcedureFactory CheckAgainst(const std::string& folder);

// The same against one design given for every unit (a report's source).
ProcedureFactory CheckAgainstDesign(const Design& design);

// Sends one preset to every unit (what it runs; no slot is stored). `name` says which in outcomes.
ProcedureFactory LoadInto(const PresetImage& image, const std::string& name);

// One change for every unit, made through the unit's session once it is read: returns what it did
// in words ("Out1 mute on"), or throws std::invalid_argument with why it cannot be done there. The
// unit is done when it has answered every command the change sent.
using UnitEdit = std::function<std::string(Session& session)>;
ProcedureFactory ApplyToEach(UnitEdit edit);

}  // namespace korvade
