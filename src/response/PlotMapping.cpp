/*
 * Scales data values linearly to pixels; each axis needs a maximum that differs from its minimum.
 */
#include "response/PlotMapping.h"

namespace korvade::response {

double PlotMapping::ScreenX(double x) const {
    return width * (x - xMin) / (xMax - xMin);
}

double PlotMapping::ScreenY(double y) const {
    return height - height * (y - yMin) / (yMax - yMin);
}

}  // namespace korvade::response
