/*
 * Creates vertical sliders for channels; the overload taking a Param looks up its range and
 * delegates to the other.
 */
#include "ui/widgets/ChannelSlider.h"

#include <QSlider>

#include "ui/widgets/ObjectNames.h"

namespace korvade {

QSlider* ChannelSlider(const char* role, int channel, int minimum, int maximum, int pageStep, int height) {
    // The slider has no parent yet, so the caller must place it in a layout or give it one.
    auto* slider = Tagged(new QSlider(Qt::Vertical), role, channel);
    slider->setRange(minimum, maximum);
    slider->setPageStep(pageStep);
    slider->setFixedHeight(height);
    return slider;
}

QSlider* ChannelSlider(const char* role, int channel, Param param, int height) {
    const SliderRange range = RangeOf(param);
    return ChannelSlider(role, channel, range.minimum, range.maximum, range.pageStep, height);
}

}  // namespace korvade
