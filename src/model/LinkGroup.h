#pragma once
#include <optional>
#include <cstdint>
#include <vector>

#include "model/PresetRecord.h"

namespace korvade {

// The channels of the link group of `channel`, in ascending order, among the channels of its own
// kind (inputs with inputs, outputs with outputs). A group is recorded in its leader's linkMask;
// followers hold 0:
//   1. if the channel's own mask holds its bit, the group is that mask;
//   2. else the mask of the lowest-numbered channel of its kind that holds its bit;
//   3. else the channel alone.
std::vector<int> LinkGroupOf(const PresetRecord& record, int channel);

// The leader of the channel's group (the channel itself when it leads or stands alone).
int LinkLeaderOf(const PresetRecord& record, int channel);

// The channel whose view shows `channel`: itself while its link mask holds any channel, else the
// first channel of its kind whose mask holds it; none when no mask holds it (inconsistent link data).
std::optional<int> ShownOnChannelOf(const PresetRecord& record, int channel);

}  // namespace korvade
