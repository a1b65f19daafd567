#include "response/MarkerDrag.h"

#include <cmath>

#include "model/FrequencyScales.h"
#include "response/FrequencyGrid.h"

namespace korvade::response {

double FrequencyAtPosition(double x) {
    return std::pow(10.0, std::log10(kNyquistHz) * x / kGridSize);
}

double MarkerDragFrequency(double gridX) {
    double freq = FreqFromIndex(IndexFromFreq(FrequencyAtPosition(gridX)));
    if (freq < kDragBelowHz) freq = kDragLowestHz;
    if (freq > kDragHighestHz) freq = kDragHighestHz;
    return freq;
}

}  // namespace korvade::response
