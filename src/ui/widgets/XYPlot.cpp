/*
 * Maps points in dB onto a plot area inset by margins and paints grid, curve and marker in that
 * order, so the marker lies on top. SetCurve and SetMarker only store points and request a
 * repaint; pixels are worked out at each paint, so a resize needs no recalculation. ToPixel,
 * DrawGrid and the clip in paintEvent all rely on PlotArea and so stay aligned.
 */
#include "ui/widgets/XYPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace korvade {

namespace {

constexpr int kLeftMargin = 34;   // room for the vertical axis labels
constexpr int kBottomMargin = 18;  // room for the horizontal axis labels
constexpr int kEdge = 8;
constexpr double kMarkerRadius = 3.5;

const QColor kBackground(24, 28, 34);
const QColor kGridColour(70, 78, 90);
const QColor kAxisTextColour(170, 178, 190);
const QColor kMarkerColour(255, 200, 60);

QString MarkText(double value) { return QString::number(static_cast<int>(std::lround(value))); }

}  // namespace

XYPlot::XYPlot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Promises Qt that each paint covers the whole widget, so the full background fill in
    // paintEvent must stay or old pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void XYPlot::SetCurve(std::vector<QPointF> points) {
    curve_ = std::move(points);
    ++curveRevision_;
    update();
}

void XYPlot::SetMarker(std::vector<QPointF> points) {
    marker_ = std::move(points);
    update();
}

QRectF XYPlot::PlotArea() const {
    // At 42 pixels wide or less the margins leave nothing; the floor of 1 keeps the area from
    // having zero or negative width.
    return QRectF(kLeftMargin, kEdge, std::max(1, width() - kLeftMargin - kEdge),
                  std::max(1, height() - kEdge - kBottomMargin));
}

// At 600 by 230 the area spans x 34 to 592 and y 8 to 212, so (-40, -40), halfway along both axes,
// lands at (313, 110). Values beyond the axes are not clamped and fall outside the area.
QPointF XYPlot::ToPixel(const QPointF& point) const {
    QRectF area = PlotArea();
    double span = kAxisMax - kAxisMin;
    return {area.left() + (point.x() - kAxisMin) / span * area.width(),
            area.bottom() - (point.y() - kAxisMin) / span * area.height()};
}

void XYPlot::DrawGrid(QPainter& painter, const QRectF& area) const {
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    painter.setPen(QPen(kGridColour, 1, Qt::DotLine));
    // The small tolerance keeps the last mark at +20 even if repeated adding were to end slightly
    // above it.
    for (double h = kAxisMin; h <= kAxisMax + 1e-9; h += kHorizontalStep) {
        double x = ToPixel({h, kAxisMin}).x();
        painter.setPen(QPen(kGridColour, 1, Qt::DotLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(kAxisTextColour);
        painter.drawText(QRectF(x - 20, area.bottom() + 2, 40, kBottomMargin - 2), Qt::AlignHCenter | Qt::AlignTop,
                         MarkText(h));
    }
    for (double v = kAxisMin; v <= kAxisMax + 1e-9; v += kVerticalStep) {
        double y = ToPixel({kAxisMin, v}).y();
        painter.setPen(QPen(kGridColour, 1, Qt::DotLine));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(kAxisTextColour);
        painter.drawText(QRectF(0, y - 7, kLeftMargin - 4, 14), Qt::AlignRight | Qt::AlignVCenter, MarkText(v));
    }
    painter.setPen(QPen(kAxisTextColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

void XYPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    QRectF area = PlotArea();
    DrawGrid(painter, area);

    painter.setRenderHint(QPainter::Antialiasing);
    // Set after DrawGrid, whose labels lie outside this clip. The extra radius keeps a circle
    // centred on the border from being cut in half.
    painter.setClipRect(area.adjusted(-kMarkerRadius, -kMarkerRadius, kMarkerRadius, kMarkerRadius));
    if (!curve_.empty()) {
        QPainterPath path(ToPixel(curve_.front()));
        for (std::size_t k = 1; k < curve_.size(); ++k) path.lineTo(ToPixel(curve_[k]));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    if (!marker_.empty()) {
        // The marker series: dotted between its points, a circle at each.
        painter.setPen(QPen(kMarkerColour, 1, Qt::DotLine));
        for (std::size_t k = 1; k < marker_.size(); ++k) painter.drawLine(ToPixel(marker_[k - 1]), ToPixel(marker_[k]));
        painter.setPen(QPen(kMarkerColour, 1.5));
        painter.setBrush(QColor(kMarkerColour.red(), kMarkerColour.green(), kMarkerColour.blue(), 90));
        for (const QPointF& point : marker_) painter.drawEllipse(ToPixel(point), kMarkerRadius, kMarkerRadius);
    }
}

}  // namespace korvade
