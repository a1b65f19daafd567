#include "ui/PlotLayers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/LMyFFTDrawPhase.h"

namespace korvade {

namespace {

// log10 on a log axis; values <= 0 count as a tenth of the axis minimum (or of 1e-300 when the
// minimum itself is not positive, so the result stays a number).
double AxisValue(double v, bool log, double axisMin) {
    if (!log) return v;
    if (v > 0) return std::log10(v);
    const double floor = axisMin > 0 ? axisMin / 10.0 : 1e-300;
    return std::log10(floor);
}

double FromAxisValue(double a, bool log) {
    return log ? std::pow(10.0, a) : a;
}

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

double PlotMapping::ScreenX(double x) const {
    const double lo = AxisValue(xMin, xLog, xMin);
    const double hi = AxisValue(xMax, xLog, xMin);
    return width * (AxisValue(x, xLog, xMin) - lo) / (hi - lo);
}

double PlotMapping::ScreenY(double y) const {
    const double lo = AxisValue(yMin, yLog, yMin);
    const double hi = AxisValue(yMax, yLog, yMin);
    return height - height * (AxisValue(y, yLog, yMin) - lo) / (hi - lo);
}

double PlotMapping::PlotX(double px) const {
    const double lo = AxisValue(xMin, xLog, xMin);
    const double hi = AxisValue(xMax, xLog, xMin);
    return FromAxisValue(lo + px / width * (hi - lo), xLog);
}

double PlotMapping::PlotY(double py) const {
    const double lo = AxisValue(yMin, yLog, yMin);
    const double hi = AxisValue(yMax, yLog, yMin);
    return FromAxisValue(lo + (height - py) / height * (hi - lo), yLog);
}

std::vector<std::vector<QPoint>> CurvePieces(const PlotMapping& m, const double* xs, const double* ys, int count) {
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
    // On linear axes the mapping is a scale and an offset, worked out once for the whole curve.
    const double xScale = m.ScreenX(1.0) - m.ScreenX(0.0);
    const double xOffset = m.ScreenX(0.0);
    const double yScale = m.ScreenY(1.0) - m.ScreenY(0.0);
    const double yOffset = m.ScreenY(0.0);
    for (int i = 0; i < count; ++i) {
        const double x = xs ? xs[i] : static_cast<double>(i);
        const double sx = m.xLog ? m.ScreenX(x) : x * xScale + xOffset;
        const double sy = m.yLog ? m.ScreenY(ys[i]) : ys[i] * yScale + yOffset;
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

// ---------------------------------------------------------------------------------------------
// The response graph's layers. Each is redrawn only when something it shows has changed: the frame
// (labels, titles), the background of the curve layer (grid, ticks, axis), the curves (from the first
// changed one in drawing order, over a kept image of those before it) and the overlays.

namespace korvade {

namespace {

void DrawTextAt(QPainter& painter, QPoint topLeft, const QString& text) {
    painter.drawText(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent(), text);
}

}  // namespace

// At most this many changed curves are drawn at every paint instead of into the kept images.
constexpr int kMaxPaintedCurves = 4;

// The curves are kept in two images around the changed ones: the background with the curves drawn
// before them, and a transparent image with the curves drawn after them (when there are two or more).
// The changed curves are drawn between the two at every paint, so while the same curve keeps
// changing (a drag) nothing else is drawn again. Curves are drawn without smoothing, so a curve
// drawn on the transparent image and laid over gives the same pixels as one drawn in place.
void LMyFFTDrawPhase::EnsureRendered() {
    EnsureLayout();
    if (frame_.size() != size() || background_.size() != layout_.curve.size()) {
        frameDirty_ = true;
        backgroundDirty_ = true;
    }
    if (frameDirty_) RenderFrame();
    if (backgroundDirty_) {
        RenderBackground();
        prefixCount_ = -1;
        suffixFrom_ = -1;
        AllCurvesChanged();
    }
    if (curvesDirtyFrom_ > curvesDirtyTo_) return;
    const int n = static_cast<int>(curves_.size());
    const int from = std::min(curvesDirtyFrom_, n);
    const int to = std::min(curvesDirtyTo_, n - 1);
    curvesDirtyFrom_ = INT_MAX;
    curvesDirtyTo_ = -1;

    if (prefixCount_ < 0 || prefixCount_ > from) {
        prefix_ = background_.copy();
        prefixCount_ = 0;
    }
    auto addToPrefix = [&](int end) {
        if (prefixCount_ >= end) return;
        QPainter painter(&prefix_);
        for (int k = prefixCount_; k < end; ++k) DrawCurve(painter, curves_[static_cast<std::size_t>(k)]);
        prefixCount_ = end;
    };
    if (to - from + 1 > kMaxPaintedCurves) {  // many changed: everything into the first image
        addToPrefix(n);
        suffixFrom_ = -1;
        return;
    }
    addToPrefix(from);
    // The kept suffix holds only unchanged curves when it starts after the changed ones (a curve added
    // or removed counts as a change of every curve after it); it is kept while few are drawn before it.
    if (suffixFrom_ > to && suffixFrom_ < n && suffixFrom_ - from <= kMaxPaintedCurves) return;
    suffixFrom_ = -1;
    if (n - (to + 1) < 2) return;  // one curve after the changed ones is drawn at every paint
    suffix_ = QImage(background_.size(), QImage::Format_ARGB32_Premultiplied);
    suffix_.fill(Qt::transparent);
    QPainter painter(&suffix_);
    for (int k = to + 1; k < n; ++k) DrawCurve(painter, curves_[static_cast<std::size_t>(k)]);
    suffixFrom_ = to + 1;
}

void LMyFFTDrawPhase::PaintCurveLayer(QPainter& painter) const {
    painter.drawImage(0, 0, prefix_);
    const int n = static_cast<int>(curves_.size());
    const int painted = suffixFrom_ >= 0 ? std::min(suffixFrom_, n) : n;
    for (int k = std::min(prefixCount_, n); k < painted; ++k) DrawCurve(painter, curves_[static_cast<std::size_t>(k)]);
    if (suffixFrom_ >= 0) painter.drawImage(0, 0, suffix_);
    PaintOverlays(painter);
}

void LMyFFTDrawPhase::RenderFrame() {
    frame_ = QImage(size(), QImage::Format_RGB32);
    frame_.fill(Qt::black);
    QPainter painter(&frame_);
    painter.setFont(axisLabelFont_.font);
    painter.setPen(axisLabelFont_.colour);
    for (const PlacedLabel& label : XLabels()) DrawTextAt(painter, label.rect.topLeft(), label.text);
    for (const PlacedLabel& label : YLabels()) DrawTextAt(painter, label.rect.topLeft(), label.text);
    if (layout_.titlesOn && showPlotTitle_) {
        painter.setFont(plotTitleFont_.font);
        painter.setPen(plotTitleFont_.colour);
        painter.drawText(layout_.plotTitle, Qt::AlignCenter, plotTitle_);
    }
    painter.setFont(axisTitleFont_.font);
    painter.setPen(axisTitleFont_.colour);
    if (layout_.titlesOn && showXTitle_) painter.drawText(layout_.xTitle, Qt::AlignCenter, xTitle_);
    if (layout_.titlesOn && showYTitle_) {
        const QRect r = layout_.yTitle;
        painter.save();
        painter.translate(r.center());
        painter.rotate(-90);
        painter.drawText(QRect(-r.height() / 2, -r.width() / 2, r.height(), r.width()), Qt::AlignCenter, yTitle_);
        painter.restore();
    }
    frameDirty_ = false;
}

void LMyFFTDrawPhase::RenderBackground() {
    const PlotMapping m = Mapping();
    const int w = m.width;
    const int h = m.height;
    background_ = QImage(layout_.curve.size(), QImage::Format_RGB32);
    background_.fill(Qt::black);
    QPainter painter(&background_);

    // Horizontal grid lines, evenly spaced on the axis (in log10 on a log axis).
    std::vector<int> horizontal;
    const bool yLog = m.yLog && m.yMin > 0 && m.yMax > 0;
    for (int i = 1; i <= numHorzGrid_; ++i) {
        const double lo = yLog ? std::log10(m.yMin) : m.yMin;
        const double hi = yLog ? std::log10(m.yMax) : m.yMax;
        const double v = lo + i * (hi - lo) / (numHorzGrid_ + 1);
        horizontal.push_back(RoundToPixel(m.ScreenY(yLog ? std::pow(10.0, v) : v)));
    }
    // Vertical lines: the logarithmic frequency grid (decade lines in the axis colour) on a linear
    // grid-position axis; evenly spaced lines on a log axis.
    std::vector<std::pair<int, bool>> vertical;  // x, decade line
    if (!m.xLog) {
        for (int i = 1; i <= 14; ++i) {
            for (int j = 1; j <= 10; ++j) {
                const int x = RoundToPixel(m.ScreenX(FrequencyPosition(j * std::pow(10.0, i))));
                if (x >= 0 && x < w) vertical.emplace_back(x, j == 1);
            }
        }
    } else {
        for (int i = 1; i <= numVertGrid_; ++i) vertical.emplace_back(w * i / (numVertGrid_ + 1), false);
    }
    if (showHorzGrid_) {
        painter.setPen(QPen(gridColor_, 1));
        for (int y : horizontal) painter.drawLine(0, y, w - 1, y);
    }
    if (showVertGrid_) {
        for (auto [x, decade] : vertical) {
            painter.setPen(QPen(decade ? axisColor_ : gridColor_, 1));
            painter.drawLine(x, 0, x, h - 1);
        }
    }
    painter.setPen(QPen(axisColor_, 1));
    if (showHorzTicks_ && horzTickLength_ > 0) {
        for (int y : horizontal) painter.drawLine(0, y, horzTickLength_ - 1, y);
    }
    if (showVertTicks_ && vertTickLength_ > 0) {
        for (auto [x, decade] : vertical) painter.drawLine(x, h - 1, x, h - vertTickLength_);
    }
    const bool box = axisStyle_ == TMyAxisStyle::Box || axisStyle_ == TMyAxisStyle::CenteredBox;
    const bool centred = axisStyle_ == TMyAxisStyle::Centered || axisStyle_ == TMyAxisStyle::CenteredBox;
    if (box) painter.drawRect(0, 0, w - 1, h - 1);
    if (centred && !m.yLog && m.yMin <= 0 && 0 <= m.yMax) {
        const int y = RoundToPixel(m.ScreenY(0.0));
        painter.drawLine(0, y, w - 1, y);
    }
    if (centred && !m.xLog && m.xMin <= 0 && 0 <= m.xMax) {
        const int x = RoundToPixel(m.ScreenX(0.0));
        painter.drawLine(x, 0, x, h - 1);
    }
    if (axisStyle_ == TMyAxisStyle::LB) {
        painter.drawLine(0, 0, 0, h - 1);
        painter.drawLine(0, h - 1, w - 1, h - 1);
    }
    backgroundDirty_ = false;
}

// Style 0 joins the points with lines, 1 and 2 mark them with squares or circles, 3 and 4 do both.
void LMyFFTDrawPhase::DrawCurve(QPainter& painter, const PlotCurve& curve) const {
    const PlotMapping m = Mapping();
    const double* xs = curve.x.empty() ? nullptr : curve.x.data();
    const int count = static_cast<int>(curve.y.size());
    if (curve.style == 0 || curve.style == 3 || curve.style == 4) {
        // A 2-pixel line, drawn as 1-pixel lines at three offsets: the same pixels as a wide pen in
        // every direction, at a fraction of its cost.
        painter.setPen(QPen(curve.colour, 1));
        const auto pieces = CurvePieces(m, xs, curve.y.data(), count);
        for (QPoint offset : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
            painter.save();
            painter.translate(offset);
            for (const std::vector<QPoint>& piece : pieces) {
                painter.drawPolyline(piece.data(), static_cast<int>(piece.size()));
            }
            painter.restore();
        }
    }
    if (curve.style >= 1 && curve.style <= 4) {
        painter.setPen(QPen(curve.colour, 1));
        painter.setBrush(curve.colour);
        const int size = pointSize_;
        for (int i = 0; i < count; ++i) {
            const double sx = m.ScreenX(xs ? xs[i] : static_cast<double>(i));
            const double sy = m.ScreenY(curve.y[static_cast<std::size_t>(i)]);
            if (!(sx >= -size && sx <= m.width + size && sy >= -size && sy <= m.height + size)) continue;
            const QRect r(RoundToPixel(sx) - size, RoundToPixel(sy) - size, 2 * size, 2 * size);
            if (curve.style == 2 || curve.style == 4) {
                painter.drawEllipse(r);
            } else {
                painter.drawRect(r);
            }
        }
        painter.setBrush(Qt::NoBrush);
    }
}

void LMyFFTDrawPhase::PaintOverlays(QPainter& painter) const {
    const PlotMapping m = Mapping();
    if (curveDisplay_ && !fillValues_.empty()) {
        const QColor grey(128, 128, 128, 30);
        painter.setPen(QPen(grey, 1));
        painter.setBrush(grey);
        painter.drawPath(BandFillPath(m, fillKind_, paramGain_, fillValues_));
        painter.setBrush(Qt::NoBrush);
    }
    DrawBlocks(painter);
    if (curveDisplay_) {
        const QPoint at(RoundToPixel(m.ScreenX(paramX_)), RoundToPixel(m.ScreenY(paramGain_)));
        DrawReadout(painter, ReadoutLines(paramKind_, paramGain_, paramFrequency_, paramQ_), at, paramColour_);
    }
    if (!overlay_.text.isEmpty()) {
        QFont f(overlay_.fontName);
        f.setPointSize(std::max(overlay_.size, 1));
        painter.setFont(f);
        painter.setPen(overlay_.colour);
        DrawTextAt(painter, QPoint(overlay_.x, overlay_.y), overlay_.text);
    }
}

// Markers: a square or circle in the slot's colour with its number, "LPF" or "HPF" in white; band
// markers other than the selected band carry their read-out while the parameter display is on.
void LMyFFTDrawPhase::DrawBlocks(QPainter& painter) const {
    const QFont numberFont = SizedFont(11);
    const QFont nameFont = SizedFont(8);
    for (int slot = 0; slot < kBlockCount; ++slot) {
        const Block& b = blocks_[static_cast<std::size_t>(slot)];
        if (b.hidden) continue;
        const QPoint c = b.screen;
        // The outline of x-3..x+3 drawn with a 5-pixel pen covers its hatched inside: a solid shape
        // 11 pixels across.
        const QRect r(c.x() - 5, c.y() - 5, 11, 11);
        if (b.style == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(b.colour);
            painter.drawEllipse(r);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.fillRect(r, b.colour);
        }
        painter.setPen(Qt::white);
        if (b.style == 0 || b.style == 1) {
            painter.setFont(numberFont);
            DrawTextAt(painter, QPoint(c.x() - 3, c.y() - 23), QString::number(slot + 1));
        } else if (b.style == 2 || b.style == 3) {
            painter.setFont(nameFont);
            DrawTextAt(painter, QPoint(c.x() - 8, c.y() - 20), b.style == 2 ? "LPF" : "HPF");
        }
        const bool selected = curveDisplay_ && b.x == paramX_ && b.y == paramGain_;
        if (b.style == 1 && parameterDisplay_ && !selected) DrawReadout(painter, BlockReadoutLines(slot), c, Qt::white);
    }
}

void LMyFFTDrawPhase::DrawReadout(QPainter& painter, const std::vector<ReadoutLine>& lines, QPoint at,
                                  const QColor& colour) const {
    painter.setFont(SizedFont(8));
    painter.setPen(colour);
    for (const ReadoutLine& line : lines) DrawTextAt(painter, QPoint(at.x() + kReadoutDx, at.y() + line.dy), line.text);
}

QFont LMyFFTDrawPhase::SizedFont(int pointSize) const {
    QFont f = axisLabelFont_.font;
    f.setPointSize(pointSize);
    return f;
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent* event) {
    EnsureRendered();
    QPainter painter(this);
    for (const QRect& r : event->region() - QRegion(layout_.curve)) painter.drawImage(r, frame_, r);
    painter.translate(layout_.curve.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), layout_.curve.size()));
    PaintCurveLayer(painter);
}

}  // namespace korvade
