#pragma once
#include "model/ValueScales.h"

class QSlider;

namespace korvade {

// A channel's vertical slider of the given height, named role + channel ("isDelay" + "Out1") and
// tagged with the channel, over minimum..maximum with the given page step.
QSlider* ChannelSlider(const char* role, int channel, int minimum, int maximum, int pageStep, int height);

// The same over a parameter's slider positions and page step.
QSlider* ChannelSlider(const char* role, int channel, Param param, int height);

}  // namespace korvade
