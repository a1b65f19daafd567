#include "graphics/PlotGeometry.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <climits>
#include <cmath>

namespace korvade {

namespace {

// Drops the points that lie within half a pixel (vertically) of the straight line joining the points
// kept around them, in runs that move rightwards: on a flat or evenly sloping stretch a curve then
// needs a few segments per stretch instead of one per grid point, and draws the same to the eye.
template <typename Point>
void MergeStraightRuns(std::vector<Point>& points) {
    constexpr double kTolerance = 0.5;
    if (points.size() < 3) return;
    std::vector<Point> kept;
    kept.reserve(points.size());
    kept.push_back(points.front());
    Point anchor = points.front();
    Point end{};
    bool haveEnd = false;
    double lo = -INFINITY;
    double hi = INFINITY;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point p = points[k];
        const double dx = p.x() - anchor.x();
        const double dy = p.y() - anchor.y();
        if (dx > 0) {
            const double slope = dy / dx;
            if (slope >= lo && slope <= hi) {
                end = p;
                haveEnd = true;
                lo = std::max(lo, (dy - kTolerance) / dx);
                hi = std::min(hi, (dy + kTolerance) / dx);
                continue;
            }
        }
        if (haveEnd) {  // the run ends at its last point; p is looked at again from there
            kept.push_back(end);
            anchor = end;
            haveEnd = false;
            lo = -INFINITY;
            hi = INFINITY;
            --k;
            continue;
        }
        kept.push_back(p);
        anchor = p;
    }
    if (haveEnd) kept.push_back(end);
    points = std::move(kept);
}

}  // namespace

int RoundToPixel(double v) {
    constexpr double kLimit = 3.0e7;
    constexpr int kBias = 1 << 26;
    if (!(v > -kLimit)) v = -kLimit;
    if (v > kLimit) v = kLimit;
    // A truncation of the value moved above zero: one instruction, where floor may be a call.
    return static_cast<int>(v + (0.5 + kBias)) - kBias;
}


std::vector<std::vector<QPoint>> CurvePieces(const PlotMapping& m, const double* ys, int count) {
    std::vector<std::vector<QPoint>> pieces;
    if (!ys || count <= 0) return pieces;
    const double w = m.width;
    const double h = m.height;
    // A segment whose ends both lie beyond one edge (by more than a wide pen reaches) leaves no trace.
    constexpr int kPad = 3;
    auto hidden = [&](QPoint a, QPoint b) {
        return (a.x() < -kPad && b.x() < -kPad) || (a.x() > m.width + kPad && b.x() > m.width + kPad) ||
               (a.y() < -kPad && b.y() < -kPad) || (a.y() > m.height + kPad && b.y() > m.height + kPad);
    };

    std::vector<QPoint> current;
    bool havePrevious = false;
    QPoint previous;
    auto endPiece = [&] {
        if (current.size() >= 2) {
            MergeStraightRuns(current);
            pieces.push_back(std::move(current));
        }
        current.clear();
    };
    // The mapping is a scale and an offset, worked out once for the whole curve.
    const double xScale = m.ScreenX(1.0) - m.ScreenX(0.0);
    const double xOffset = m.ScreenX(0.0);
    const double yScale = m.ScreenY(1.0) - m.ScreenY(0.0);
    const double yOffset = m.ScreenY(0.0);
    for (int i = 0; i < count; ++i) {
        const double sx = static_cast<double>(i) * xScale + xOffset;
        const double sy = ys[i] * yScale + yOffset;
        const bool inside = sx >= -2 * w && sx <= 3 * w && sy >= -2 * h && sy <= 3 * h;  // false for NaN
        if (!inside) {
            endPiece();
            havePrevious = false;
            continue;
        }
        const QPoint p(RoundToPixel(sx), RoundToPixel(sy));
        if (havePrevious) {
            if (p == previous) continue;
            if (hidden(previous, p)) {
                endPiece();
            } else {
                if (current.empty()) current.push_back(previous);
                current.push_back(p);
            }
        }
        previous = p;
        havePrevious = true;
    }
    endPiece();
    return pieces;
}

QPainterPath BandFillPath(const PlotMapping& m, response::SectionKind kind, double gainDb,
                          const std::vector<double>& values) {
    using response::SectionKind;
    QPainterPath path;
    if (values.empty()) return path;
    const double lowY = -2.0 * m.height;
    const double highY = 3.0 * m.height;
    auto pixelY = [&](double v) {
        const double sy = m.ScreenY(v);
        if (std::isnan(sy)) return RoundToPixel(highY);
        return RoundToPixel(std::clamp(sy, lowY, highY));
    };
    const double left = std::round(m.ScreenX(10.0));
    const double right = std::round(m.ScreenX(20000.0));
    const double zero = pixelY(0.0);
    const double top = pixelY(m.yMax);
    const double bottom = pixelY(m.yMin);
    const double shelfEdge = gainDb >= 0 ? top : bottom;

    double leftY = bottom;
    if (kind == SectionKind::Peaking || kind == SectionKind::HighShelf) leftY = zero;
    if (kind == SectionKind::LowShelf) leftY = shelfEdge;

    // The curve, without the stretches wholly left or right of the layer when the closing ends lie
    // off the layer too: the segments that then replace them stay off it, so the region on the layer
    // is the same.
    const bool trimLeft = left < -1;
    const bool trimRight = right > m.width + 1;
    std::vector<QPointF> curve;
    curve.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QPointF p(RoundToPixel(m.ScreenX(static_cast<double>(i))), pixelY(values[i]));
        if (!curve.empty() && curve.back() == p) continue;
        if (trimLeft && !curve.empty() && curve.back().x() < -1 && p.x() < -1) curve.pop_back();
        if (trimRight && !curve.empty() && curve.back().x() > m.width + 1) break;
        curve.push_back(p);
    }

    MergeStraightRuns(curve);

    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(curve.size()) + 4);
    polygon << QPointF(left, leftY);
    for (const QPointF& p : curve) polygon << p;
    switch (kind) {
        case SectionKind::Peaking:
            polygon << QPointF(right, zero);
            break;
        case SectionKind::LowShelf:
            polygon << QPointF(right, zero) << QPointF(left, zero);
            break;
        case SectionKind::HighShelf:
            polygon << QPointF(right, shelfEdge) << QPointF(right, zero);
            break;
        default:
            polygon << QPointF(right, bottom);
            break;
    }
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

}  // namespace korvade
