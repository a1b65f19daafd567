#pragma once
#include <QPainterPath>
#include <QPoint>
#include <vector>

#include "response/PlotMapping.h"
#include "response/SectionKind.h"

namespace korvade {

// The geometry the response graph's layers are drawn from: data-to-pixel mapping and curve pieces.

// The nearest pixel, halves rounded up; values beyond +-3e7 (and NaN) are held at that limit.
int RoundToPixel(double v);

using response::PlotMapping;

// The pieces of a curve as drawn: consecutive points joined by lines, in pixels. A point whose pixel
// position lies outside -2W..3W or -2H..3H (or is not a number) is not drawn and ends the piece;
// the next point inside starts a new one, so no line leads towards a far point. Stretches wholly
// beyond one edge of the layer are dropped, repeated pixels merged, and points within half a pixel of
// the straight line through their kept neighbours left out.
// Point i lies at x = i.
std::vector<std::vector<QPoint>> CurvePieces(const PlotMapping& mapping, const double* ys, int count);

// The outline of the selected band's fill: the curve (point i at grid position i), closed by straight
// segments reaching grid positions 10 and 20000. A peaking band's region lies between the curve and the
// 0 line; a shelf's too, with its outer end (left for the low shelf, right for the high shelf) closed
// towards the top of the range for gain >= 0 and the bottom for a cut; every other kind's between
// the curve and the bottom of the range.
QPainterPath BandFillPath(const PlotMapping& mapping, response::SectionKind kind, double gainDb,
                          const std::vector<double>& values);

}  // namespace korvade
