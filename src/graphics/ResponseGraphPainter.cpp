/*
 * Lays out and paints the response graph in graph pixels. LayOutGraph divides the size into a
 * curve area and two label bands, and GraphMapping derives from that layout the mapping which the
 * grid, curves, overlays and label positions share, so they line up. PaintResponseGraph runs the
 * whole chain: frame, background, curves, overlays. The frame is painted in whole-graph
 * coordinates, whereas the later steps expect the painter's origin at the curve area's top left
 * corner.
 */
#include "graphics/ResponseGraphPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "response/FrequencyGrid.h"

namespace korvade {

namespace {

constexpr int kTopMargin = 10;
constexpr int kRightMargin = 10;
const QColor kAxisColour(0, 140, 0);
const QColor kGridColour(0, 72, 0);
const QColor kLabelColour(180, 180, 180);  // the system's active-border grey
// The level labels' band is as wide as this text less 26 pixels, the width it has had since the
// first layouts (when it was sized for the widest number the plot could print); every label the
// graph prints ("+18dB", "-180") fits in it.
const QString kLevelBandSample = QStringLiteral("3.1416E-0100");
constexpr int kLevelBandReduction = 26;

// Qt's drawText takes the baseline, so the ascent is added to make the given point the top of the
// text.
void DrawTextAt(QPainter& painter, QPoint topLeft, const QString& text) {
    painter.drawText(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent(), text);
}

}  // namespace

GraphLayout LayOutGraph(QSize size, const QFont& labelFont) {
    const int wc = size.width();
    const int hc = size.height();
    const QFontMetrics labelMetrics(labelFont);
    const int levelBand = labelMetrics.horizontalAdvance(kLevelBandSample);

    GraphLayout l;
    l.size = size;
    l.xLabelsOn = true;
    l.yLabelsOn = true;
    int left = 0, labelBand = 0, w = 0, h = 0;
    // Each try switches off at most one set of labels and measures again, so three tries cover
    // both being dropped plus the final measurement. With a height of 30 and a text height of 16,
    // the band takes 20 pixels and leaves 30 - 10 - 20 = 0 for the curves; the x labels go and the
    // curves get 20.
    for (int attempt = 0; attempt < 3; ++attempt) {
        labelBand = l.xLabelsOn ? static_cast<int>(std::ceil(1.2 * labelMetrics.height())) : 0;
        left = l.yLabelsOn ? std::max(0, levelBand - kLevelBandReduction) : 0;
        w = wc - left - kRightMargin;
        h = hc - kTopMargin - labelBand;
        if (h < 1 && l.xLabelsOn) {
            l.xLabelsOn = false;
        } else if (w < 1 && l.yLabelsOn) {
            l.yLabelsOn = false;
        } else {
            break;
        }
    }
    // Even a graph smaller than its margins keeps a curve area of one pixel, which may then reach
    // beyond the graph's size.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The band of labels that are switched off collapses to zero width or height.
    l.curve = QRect(left, kTopMargin, w, h);
    l.yLabels = QRect(0, kTopMargin, left, h);
    l.xLabels = QRect(left, kTopMargin + h, w, labelBand);
    return l;
}

// The mapping counts pixels from the curve area's own corner, so users working in graph pixels
// must add layout.curve's left or top.
PlotMapping GraphMapping(const GraphLayout& layout) {
    return PlotMapping{layout.curve.width(), layout.curve.height(), kGraphXMin, kGraphXMax, kGraphYMin, kGraphYMax};
}

std::vector<PlacedLabel> PlaceXLabels(const GraphLayout& layout, const QFont& labelFont) {
    std::vector<PlacedLabel> placed;
    if (!layout.xLabelsOn) return placed;
    const QFontMetrics fm(labelFont);
    const PlotMapping m = GraphMapping(layout);
    // The number of labels depends on the width of the whole graph, not on that of the curve area.
    for (const XAxisLabelText& label : XAxisLabelTexts(layout.size.width())) {
        const int w = fm.horizontalAdvance(label.text);
        // The x axis runs in grid positions, so the frequency is converted before it is mapped.
        const int centre = layout.curve.left() + RoundToPixel(m.ScreenX(response::GridPosition(label.hz)));
        placed.push_back({label.text, QRect(centre - w / 2, layout.xLabels.top() + 1, w, fm.height())});
    }
    return placed;
}

std::vector<PlacedLabel> PlaceYLabels(const GraphLayout& layout, const QFont& labelFont, const LevelAxis& axis) {
    std::vector<PlacedLabel> placed;
    if (!layout.yLabelsOn) return placed;
    const QFontMetrics fm(labelFont);
    const PlotMapping m = GraphMapping(layout);
    const YAxisLabelSettings settings{kGraphYMin, kGraphYMax, axis.gridLines, axis.labelScale, axis.unit};
    // Labels are right-aligned two pixels short of the curve area. The edge is built from left and
    // width because QRect::right() lies one pixel further in.
    const int right = layout.yLabels.left() + layout.yLabels.width() - 2;
    for (const YAxisLabelText& label : YAxisLabelTexts(settings)) {
        const int w = fm.horizontalAdvance(label.text);
        const int h = fm.height();
        // A Top label keeps this value and hangs down from the upper edge. With text 16 pixels
        // high, a Bottom label starts 16 pixels above its value's height and a Centre label 8
        // above.
        int top = layout.curve.top();
        if (label.anchor == YLabelAnchor::Bottom) top += RoundToPixel(m.ScreenY(label.value)) - h;
        if (label.anchor == YLabelAnchor::Centre) top += RoundToPixel(m.ScreenY(label.value)) - h / 2;
        placed.push_back({label.text, QRect(right - w, top, w, h)});
    }
    // The texts arrive as top, bottom, then upwards from the bottom, so they are sorted by height
    // on the graph.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedLabel& a, const PlacedLabel& b) { return a.rect.top() < b.rect.top(); });
    return placed;
}

void PaintGraphFrame(QPainter& painter, const GraphLayout& layout, const QFont& labelFont, const LevelAxis& axis) {
    painter.fillRect(QRect(QPoint(0, 0), layout.size), Qt::black);
    painter.setFont(labelFont);
    painter.setPen(kLabelColour);
    // Labels that are switched off come back as empty lists, so neither loop needs a test of its
    // own.
    for (const PlacedLabel& label : PlaceXLabels(layout, labelFont))
        DrawTextAt(painter, label.rect.topLeft(), label.text);
    for (const PlacedLabel& label : PlaceYLabels(layout, labelFont, axis))
        DrawTextAt(painter, label.rect.topLeft(), label.text);
}

// Horizontal grid lines evenly spaced between the range's ends; vertical lines on the logarithmic
// frequency grid, decade lines in the axis colour; a box around the area and the 0 line.
void PaintGraphBackground(QPainter& painter, const PlotMapping& m, int levelGridLines) {
    const int w = m.width;
    const int h = m.height;
    painter.fillRect(QRect(0, 0, w, h), Qt::black);

    std::vector<int> horizontal;
    for (int i = 1; i <= levelGridLines; ++i) {
        // Lines stay off the range's ends: 11 lines over -18 to 18 fall at -15, -12 and so on up
        // to 15.
        const double v = m.yMin + i * (m.yMax - m.yMin) / (levelGridLines + 1);
        horizontal.push_back(RoundToPixel(m.ScreenY(v)));
    }
    std::vector<std::pair<int, bool>> vertical;  // x, decade line
    // The loops run far past the visible range and rely on the x test to drop what lies outside;
    // RoundToPixel's limit keeps the conversion to int in range. The tenth line of one decade is
    // the first of the next: 100 Hz is added as a plain line and then again as a decade line, and
    // the later one is painted over it in the axis colour.
    for (int i = 1; i <= 14; ++i) {
        for (int j = 1; j <= 10; ++j) {
            const int x = RoundToPixel(m.ScreenX(response::GridPosition(j * std::pow(10.0, i))));
            if (x >= 0 && x < w) vertical.emplace_back(x, j == 1);
        }
    }
    painter.setPen(QPen(kGridColour, 1));
    for (int y : horizontal) painter.drawLine(0, y, w - 1, y);
    for (auto [x, decade] : vertical) {
        painter.setPen(QPen(decade ? kAxisColour : kGridColour, 1));
        painter.drawLine(x, 0, x, h - 1);
    }
    // The box and the 0 line come last so that grid lines don't cross over them. A rectangle drawn
    // with a 1-pixel pen covers one pixel more than its size, hence w - 1 and h - 1.
    painter.setPen(QPen(kAxisColour, 1));
    painter.drawRect(0, 0, w - 1, h - 1);
    const int zero = RoundToPixel(m.ScreenY(0.0));
    painter.drawLine(0, zero, w - 1, zero);
}

// A 2-pixel line, drawn as 1-pixel lines at three offsets: the same pixels as a wide pen in every
// direction, at a fraction of its cost.
void PaintGraphCurve(QPainter& painter, const PlotMapping& mapping, const std::vector<double>& y,
                     const QColor& colour) {
    painter.setPen(QPen(colour, 1));
    // The pieces are worked out once and reused for all three passes. An empty curve gives no
    // pieces.
    const auto pieces = CurvePieces(mapping, y.data(), static_cast<int>(y.size()));
    for (QPoint offset : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
        // Saving and restoring around each pass keeps the offsets from adding up.
        painter.save();
        painter.translate(offset);
        for (const std::vector<QPoint>& piece : pieces) {
            painter.drawPolyline(piece.data(), static_cast<int>(piece.size()));
        }
        painter.restore();
    }
}

void PaintResponseGraph(QPainter& painter, const QRectF& target, QSize graphSize, const QFont& labelFont,
                        const LevelAxis& axis, const std::vector<GraphCurve>& curves,
                        const EqOverlayPainter* overlays) {
    // An empty graph size would also make the scale below divide by zero.
    if (graphSize.isEmpty() || target.isEmpty()) return;
    const GraphLayout layout = LayOutGraph(graphSize, labelFont);
    const PlotMapping mapping = GraphMapping(layout);
    painter.save();
    // Moving before scaling keeps the target's corner in the caller's units. From here on
    // everything is in graph pixels: an 800 x 400 graph on a 1600 x 800 target is scaled by 2. The
    // axes scale separately, so a target of other proportions stretches the graph.
    painter.translate(target.topLeft());
    painter.scale(target.width() / graphSize.width(), target.height() / graphSize.height());
    painter.setClipRect(QRect(QPoint(0, 0), graphSize));
    PaintGraphFrame(painter, layout, labelFont, axis);
    painter.translate(layout.curve.topLeft());
    // This clip replaces the first one and is given in the shifted coordinates, so it must follow
    // the translate. It keeps curves and overlays off the labels.
    painter.setClipRect(QRect(QPoint(0, 0), layout.curve.size()));
    PaintGraphBackground(painter, mapping, axis.gridLines);
    for (const GraphCurve& curve : curves) PaintGraphCurve(painter, mapping, curve.y, curve.colour);
    if (overlays) overlays->Paint(painter, mapping, labelFont);
    // Gives the caller back its transform, clip, pen and font.
    painter.restore();
}

}  // namespace korvade
