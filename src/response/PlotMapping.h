#pragma once

namespace korvade::response {

// Maps data values (x = grid position, y = dB or phase units) to pixels of a graph's curve layer,
// both axes linear, yMax at the top row.
struct PlotMapping {
    int width = 1;
    int height = 1;
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;

    double ScreenX(double x) const;
    double ScreenY(double y) const;
};

}  // namespace korvade::response
