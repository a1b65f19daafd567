#pragma once

#include "response/PlotMapping.h"

namespace korvade::response {

// Where a marker dragged along a response graph's frequency axis lands.
inline constexpr double kDragBelowHz = 19.6;   // a frequency below this ...
inline constexpr double kDragLowestHz = 19.7;  // ... is taken as this one
inline constexpr double kDragHighestHz = 20160.0;

// The frequency of grid position x (the inverse of GridPosition).
double FrequencyAtPosition(double x);

// The frequency a band or filter marker dragged to grid position x stands for: the frequency of the
// nearest frequency index, held within kDragLowestHz..kDragHighestHz.
double MarkerDragFrequency(double gridX);

// The rules below take the graph's curve layer as its mapping (x in grid positions, y in dB), and
// the mouse's position in pixels of that layer.

// A marker is hit within this many pixels either side of its centre (times the hit scale) ...
inline constexpr int kMarkerHitHalfWidth = 5;
// ... and within this many dB of its band's gain, counted in whole dB steps from the range's end.
inline constexpr double kMarkerHitDb = 2.0;
// The mouse only hovering finds markers over a wider stretch on a 96 dpi screen.
inline constexpr double kHoverHitScale = 1.5;
inline constexpr int kHoverHitDpi = 96;
// A dragged band's gain stays within this many dB of 0.
inline constexpr double kDragGainLimitDb = 12.0;

// The grid position under pixel column px of the curve layer.
double GridXAtColumn(const PlotMapping& layer, int px);

// The horizontal scale of the hover's hit area on a screen of this logical dpi.
double HoverHitScale(int logicalDpi);

// Whether the mouse at curve-layer pixel (px, py) is on a marker drawn at pixel column markerPx
// for a band of markerGainDb (0 for a crossover filter); `scale` widens the horizontal stretch.
bool HitsMarker(const PlotMapping& layer, int px, int py, int markerPx, double markerGainDb, double scale);

// The gain a band that had gainBeforeDb takes when dragged to pixel row py: the gain under the
// mouse (a cut read one dB higher), held within +-kDragGainLimitDb and cut to 0.1 dB towards 0.
double DraggedGain(const PlotMapping& layer, int py, double gainBeforeDb);

}  // namespace korvade::response
