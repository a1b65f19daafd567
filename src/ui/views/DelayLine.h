#pragma once
#include <QString>

// The arithmetic of the delay view's graphic delay line, relative to the width W of the line label:
// the marker travels from x = 40 (no delay) to x = W - 50 (the largest delay) and a run of "-"
// characters, one per 6 pixels, leads up to it. A drag reads the pointer's x back into a delay.

namespace korvade::delayline {

inline constexpr int kMarkerStart = 40;     // marker left edge at delay 0
inline constexpr int kTravelMargin = 90;    // W minus the marker's travel
inline constexpr int kDragOffset = 15;      // pointer x at delay 0
inline constexpr int kDragRightMargin = 75;  // the pointer is read up to W - 75
inline constexpr int kGrabReach = 15;       // how near the grab point a press starts a drag
inline constexpr int kGrabOffset = 25;      // grab point: marker left minus this, in label coordinates
inline constexpr int kDashPixels = 6;
inline constexpr int kMaxDashes = 254;

// The marker's travel in pixels; never below 1, so that a label narrower than the margins still
// gives defined positions instead of a division by zero.
int Travel(int lineWidth);

// Left edge of the marker for a delay position (0..maxPosition).
int MarkerLeft(int position, int maxPosition, int lineWidth);

// The line leading up to a marker placed at `markerLeft`.
QString LineForMarker(int markerLeft);

// A line of x / 6 dashes (none for x below 6, at most 254).
QString Dashes(int x);

// Whether a press at (x, y) in the label's coordinates grabs the marker.
bool InGrabArea(int x, int y, int markerLeft, int labelHeight);

// The pointer's x during a drag, limited to the right end and shifted to the line's start.
int DragX(int pointerX, int lineWidth);

// The delay position a drag at pointer x asks for, limited to 0..maxPosition as the slider would.
int DragPosition(int pointerX, int maxPosition, int lineWidth);

}  // namespace korvade::delayline
