#include "response/MarkerDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/FrequencyScales.h"
#include "response/FrequencyGrid.h"

namespace korvade::response {

namespace {

// Row py read downwards: yMin at the top, yMax at the bottom, so on the graph's symmetric range the
// negative of the gain the row shows. The rules below keep their operations in this order over it,
// so that a mouse on the edge of a step falls on the same side as it always has.
double MirroredGainAtRow(const PlotMapping& layer, int py) {
    return py / static_cast<double>(layer.height) * (layer.yMax - layer.yMin) + layer.yMin;
}

}  // namespace

double FrequencyAtPosition(double x) {
    return std::pow(10.0, std::log10(kNyquistHz) * x / kGridSize);
}

double MarkerDragFrequency(double gridX) {
    double freq = FreqFromIndex(IndexFromFreq(FrequencyAtPosition(gridX)));
    if (freq < kDragBelowHz) freq = kDragLowestHz;
    if (freq > kDragHighestHz) freq = kDragHighestHz;
    return freq;
}

double GridXAtColumn(const PlotMapping& layer, int px) {
    return layer.xMin + px / static_cast<double>(layer.width) * (layer.xMax - layer.xMin);
}

double HoverHitScale(int logicalDpi) {
    return logicalDpi == kHoverHitDpi ? kHoverHitScale : 1.0;
}

bool HitsMarker(const PlotMapping& layer, int px, int py, int markerPx, double markerGainDb, double scale) {
    const double gridX = GridXAtColumn(layer, px);
    const auto mouseX = static_cast<long>(std::trunc(layer.ScreenX(gridX) * scale));
    const auto markerX = static_cast<long>(std::trunc(markerPx * scale));
    if (std::abs(mouseX - markerX) >= kMarkerHitHalfWidth) return false;
    const double stepped = std::trunc(MirroredGainAtRow(layer, py) - layer.yMin) + layer.yMin +
                           (markerGainDb < 0 ? 1.0 : 0.0);
    return std::trunc(std::abs(stepped + markerGainDb)) < kMarkerHitDb;
}

double DraggedGain(const PlotMapping& layer, int py, double gainBeforeDb) {
    const double mirrored = MirroredGainAtRow(layer, py) + (gainBeforeDb < 0 ? 1.0 : 0.0);
    const double held = std::clamp(mirrored, -kDragGainLimitDb, kDragGainLimitDb);
    return std::trunc(-10.0 * held) * 0.1;
}

}  // namespace korvade::response
