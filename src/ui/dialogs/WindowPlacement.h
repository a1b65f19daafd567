#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvade {

// Where a window of `size` goes so that it covers none of `keepClear` (both in screen coordinates)
// within `screen` (the screen's available area): right of it, else left of it, else below, else
// above, each as near to it as the screen allows; where none of these leaves it clear, the one of
// them that covers least of it.
QPoint PlaceBeside(const QRect& keepClear, const QSize& size, const QRect& screen);

}  // namespace korvade
