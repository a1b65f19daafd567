#pragma once

#include "model/PresetRecord.h"
#include "response/OutputFilters.h"

namespace korvade {

// The filters of one output (channel 4..7) of the record in physical values: the seven bands
// (a band whose bit is set in the output's peqBypassMask is bypassed) and both crossovers.
response::OutputFilters OutputFiltersOf(const PresetRecord& record, int channel);

}  // namespace korvade
