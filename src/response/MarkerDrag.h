#pragma once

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

}  // namespace korvade::response
