#pragma once
#include <nlohmann/json.hpp>

#include "model/PresetRecord.h"

namespace korvade {

// The preset image of a record as JSON, with the record's field names and raw codes:
// presetName, inputs[4], outputs[4] (bands[7], comp, gate ...), inputMuteMask, outputMuteMask,
// peqBypassMask[4]. Names are text; bytes after the last non-NUL byte are NUL. Beside each code
// with a unit comes its value in that unit, the field's name with the unit appended (gain and
// gainDb, delay and delayMs, freq and freqHz, q and qFactor ...), rounded to the places the
// parameter is shown with; beside each enumeration its name (highPassType and highPassTypeName,
// type and typeName, source and sourceName, polarity and polarityName); beside each mask the list of
// what its bits stand for (matrixMask and matrixMaskNames ["InA", "InC"], linkMask, inputMuteMask,
// outputMuteMask; peqBypassMask and peqBypassMaskBands [[1, 3], ...]). None for a code without one.
nlohmann::ordered_json ImageToJson(const PresetRecord& record);

// One band's codes with their readings, as ImageToJson gives them: type and typeName, freq and
// freqHz, q and qFactor, gain and gainDb.
nlohmann::ordered_json BandToJson(const PeqBand& band);

// The unit's whole state as JSON: the preset image as above, then the unit-wide fields testSignal,
// sineFreqIndex, delayUnit, memoryMode and eqBypassMask.
nlohmann::ordered_json UnitToJson(const PresetRecord& record);

// Writes the image fields that `json` holds into `record` (the others keep their values); the
// unit-wide fields of UnitToJson are accepted and checked, but a preset image has no place for them.
// A reading beside a code (value, name, list) is taken when it agrees with its code (a value to the
// places it is shown with); without its code it gives the code.
// Refuses, with std::invalid_argument naming the field, an unknown field, a value of the wrong
// type, a code that does not fit its field, a reading that does not agree with its code or names
// no code, or a name longer than its field.
void ImageFromJson(const nlohmann::json& json, PresetRecord& record);

}  // namespace korvade
