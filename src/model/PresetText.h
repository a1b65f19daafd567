#pragma once
#include <string>
#include <vector>

#include "model/PresetRecord.h"

namespace korvade {

// One parameter of a preset in the user's units, e.g. {"Out1.peq3", "Peak 1.00KHz Q 1.70 +3.0dB"}.
struct ParamLine {
    std::string label;
    std::string text;
};

// Every parameter of the record's preset image (what a preset file holds), channel by channel.
std::vector<ParamLine> DescribeImage(const PresetRecord& record);

}  // namespace korvade
