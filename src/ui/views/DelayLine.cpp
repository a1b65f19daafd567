/*
 * Converts between delay positions, marker pixels and pointer pixels in integer arithmetic, with
 * no state of its own.
 */
#include "ui/views/DelayLine.h"

#include <algorithm>
#include <cstdlib>

namespace korvade::delayline {

int Travel(int lineWidth) { return std::max(1, lineWidth - kTravelMargin); }

int MarkerLeft(int position, int maxPosition, int lineWidth) {
    if (maxPosition <= 0) return kMarkerStart;
    // Multiplying in long long avoids int overflow. Position 50 of 100 at width 290 gives 50 * 200
    // / 100 + 40 = 140.
    return static_cast<int>(static_cast<long long>(position) * Travel(lineWidth) / maxPosition) + kMarkerStart;
}

QString Dashes(int x) { return QString(std::clamp(x / kDashPixels, 0, kMaxDashes), QLatin1Char('-')); }

QString LineForMarker(int markerLeft) { return Dashes(markerLeft - kMarkerStart); }

bool InGrabArea(int x, int y, int markerLeft, int labelHeight) {
    return std::abs(x - (markerLeft - kGrabOffset)) < kGrabReach && std::abs(y - labelHeight / 2) < kGrabReach;
}

int DragX(int pointerX, int lineWidth) { return std::min(pointerX, lineWidth - kDragRightMargin) - kDragOffset; }

int DragPosition(int pointerX, int maxPosition, int lineWidth) {
    // Reverses MarkerLeft: at width 290, pointer x 115 gives 100 * 100 / 200 = 50 of 100.
    long long position = static_cast<long long>(DragX(pointerX, lineWidth)) * maxPosition / Travel(lineWidth);
    return static_cast<int>(std::clamp<long long>(position, 0, maxPosition));
}

}  // namespace korvade::delayline
