#pragma once
#include <string>
#include <vector>

#include "model/ParameterOperations.h"

namespace korvade {

// The channel named by "InA".."InD" or "Out1".."Out4" (any letter case); throws
// std::invalid_argument otherwise.
int ParseChannel(const std::string& text);

// Refuses, with std::invalid_argument, a channel or parameter name that `set` does not know (naming
// the parameter likely meant) or a parameter the channel does not have; the values are not looked at,
// so that this can be checked before a unit is sought.
void CheckSettingName(const std::string& channel, const std::string& param);

// What a `set` did: the new value in user units, or that it was unchanged.
struct SettingResult {
    bool changed = false;
    std::string shown;  // the parameter's value afterwards, as a panel shows it
};

// `record` is the record the operations write (the band bypass bits are kept in it directly).
// Applies `korvade set CHANNEL PARAM VALUE...` through the parameter operations, reading typed
// values with the same entry rules as the editor's fields. Throws std::invalid_argument with a
// one-line reason for an unknown parameter, a parameter the channel does not have, or a refused
// value; nothing is changed then.
//
// PARAM and VALUE:
//   gain DB | mute on|off | polarity normal|inverse
//   delay VALUE[ms|m|ft] | matrix InA,InC | source analog|digital | name TEXT
//   gate.threshold|gate.attack|gate.hold|gate.release VALUE
//   comp.threshold|comp.ratio|comp.knee|comp.attack|comp.release VALUE
//   hpf FREQ SLOPE | hpf off | lpf FREQ SLOPE | lpf off          (SLOPE: "BW -6" ... "LK -24")
//   peq BAND [freq=F] [gain=G] [q=Q] [type=T] [bypass=on|off]    (BAND 1..7)
// A parameter `set` takes: its name, the channels that have it, the values it takes (with their
// ranges, read off the scales the entry rules use), what it is, and the values of one valid `set`.
// The manual page and the shell completion are made from this list; ApplySetting takes exactly
// these names.
struct SettingParameter {
    enum class Channels { All, Inputs, Outputs };
    std::string name;
    Channels channels;
    std::string values;
    std::string description;
    std::vector<std::string> example;
};
const std::vector<SettingParameter>& SettingParameters();

SettingResult ApplySetting(ParameterOperations& operations, PresetRecord& record, const std::string& channel,
                           const std::string& param, const std::vector<std::string>& values);

}  // namespace korvade
