/*
 * Keeps the overlay's markers, selected band and notice as plain values and turns them into pixels
 * only while painting, through the mapping passed in. The setters store and nothing more, so a
 * change shows at the next Paint. Paint lays down the fill, the markers, the selected read-out and
 * the notice in that order, later ones covering earlier ones. Markers live in a fixed array of
 * slots, and calls with a slot outside it have no effect.
 */
#include "graphics/EqOverlayPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvade {

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < EqOverlayPainter::kSlotCount; }

// A font of `pointSize` points, or of that many points at `pixelsPerPoint` in pixels when it is set.
QFont Sized(const QFont& font, int pointSize, double pixelsPerPoint) {
    QFont f = font;
    if (pixelsPerPoint > 0) {
        // At 1.5 pixels per point, 11 points become 16.5 and round to 17 pixels. The floor of 1
        // matters at small scales, as Qt refuses a pixel size of 0.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * pixelsPerPoint))));
    } else {
        f.setPointSize(pointSize);
    }
    return f;
}

void DrawTextAt(QPainter& painter, QPoint topLeft, const QString& text) {
    // drawText takes the baseline, so the ascent is added to make topLeft the upper edge. The
    // painter's font must already be set, since its metrics are used.
    painter.drawText(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent(), text);
}

// Markers and read-outs both round here, so equal data positions land on the same pixel.
QPoint Pixel(const PlotMapping& mapping, double x, double y) {
    return {RoundToPixel(mapping.ScreenX(x)), RoundToPixel(mapping.ScreenY(y))};
}

void DrawReadout(QPainter& painter, const std::vector<ReadoutLine>& lines, QPoint at, const QColor& colour,
                 const QFont& font, double pixelsPerPoint) {
    painter.setFont(Sized(font, 8, pixelsPerPoint));
    painter.setPen(colour);
    for (const ReadoutLine& line : lines) DrawTextAt(painter, QPoint(at.x() + kReadoutDx, at.y() + line.dy), line.text);
}

}  // namespace

// Leaves the read-out values alone, just as SetMarkerReadout leaves the position alone; a caller
// moving a band updates both. Once placed, a slot stays shown, as no method clears the mark.
void EqOverlayPainter::PlaceMarker(int slot, MarkerShape shape, double gridX, double gainDb, const QColor& colour) {
    if (!ValidSlot(slot)) return;
    Marker& m = markers_[static_cast<std::size_t>(slot)];
    m.x = gridX;
    m.y = gainDb;
    m.colour = colour;
    m.shape = shape;
    m.placed = true;
}

void EqOverlayPainter::SetMarkerReadout(int slot, double frequencyHz, double gainDb, double q,
                                        response::SectionKind kind) {
    if (!ValidSlot(slot)) return;
    Marker& m = markers_[static_cast<std::size_t>(slot)];
    m.frequency = frequencyHz;
    m.gain = gainDb;
    m.q = q;
    m.kind = kind;
}

QPoint EqOverlayPainter::MarkerPosition(int slot, const PlotMapping& mapping) const {
    if (!ValidSlot(slot)) return {};
    const Marker& m = markers_[static_cast<std::size_t>(slot)];
    // A slot never placed gives the pixel of data point (0, 0), which is not pixel (0, 0).
    return Pixel(mapping, m.x, m.y);
}

std::vector<ReadoutLine> EqOverlayPainter::MarkerReadoutLines(int slot) const {
    if (!ValidSlot(slot)) return {};
    const Marker& m = markers_[static_cast<std::size_t>(slot)];
    if (m.shape != MarkerShape::Band) return {};
    return ReadoutLines(ReadoutKindOfSection(m.kind), m.gain, m.frequency, m.q);
}

// The gain serves twice: as a printed value and as the height at which the read-out is anchored.
void EqOverlayPainter::SetSelectedReadout(ReadoutKind kind, double gainDb, double gridX, double frequencyHz,
                                          double q) {
    selected_.kind = kind;
    selected_.gain = gainDb;
    selected_.x = gridX;
    selected_.frequency = frequencyHz;
    selected_.q = q;
}

void EqOverlayPainter::SetSelectedFill(response::SectionKind kind, const double* values, int count) {
    selected_.fillKind = kind;
    if (values && count > 0) {
        // Copies the curve, so the caller's array may go once this returns. Null or a count of 0
        // or less empties the fill, and Paint then skips it.
        selected_.fill.assign(values, values + count);
    } else {
        selected_.fill.clear();
    }
}

void EqOverlayPainter::SetNotice(int x, int y, int pointSize, const QColor& colour, const QString& fontFamily,
                                 const QString& text) {
    notice_ = {x, y, pointSize, colour, fontFamily, text};
}

// Leaves its last pen, font and brush set on the painter; a caller that needs its own back saves
// and restores them.
void EqOverlayPainter::Paint(QPainter& painter, const PlotMapping& mapping, const QFont& font) const {
    if (selectedShown_ && !selected_.fill.empty()) {
        // An alpha of 30 out of 255 is about 12 percent, so curves beneath stay visible.
        const QColor grey(128, 128, 128, 30);
        painter.setPen(QPen(grey, 1));
        painter.setBrush(grey);
        painter.drawPath(BandFillPath(mapping, selected_.fillKind, selected_.gain, selected_.fill));
        painter.setBrush(Qt::NoBrush);
    }
    PaintMarkers(painter, mapping, font);
    if (selectedShown_) {
        // Drawn after all markers so that none of them covers the selected band's text.
        DrawReadout(painter, ReadoutLines(selected_.kind, selected_.gain, selected_.frequency, selected_.q),
                    Pixel(mapping, selected_.x, selected_.gain), Qt::yellow, font, pixelsPerPoint_);
    }
    if (!notice_.text.isEmpty()) {
        // Qt ignores a point size of 0 or less, hence the minimum of 1.
        painter.setFont(Sized(QFont(notice_.fontFamily), std::max(notice_.size, 1), pixelsPerPoint_));
        painter.setPen(notice_.colour);
        // The notice sits at layer pixels and does not pass through the mapping, so it stays put
        // when the plot's scale changes.
        DrawTextAt(painter, QPoint(notice_.x, notice_.y), notice_.text);
    }
}

// A square or circle in the slot's colour with its number, "LPF" or "HPF" in white; band markers
// other than the selected band carry their read-out while all read-outs are shown.
void EqOverlayPainter::PaintMarkers(QPainter& painter, const PlotMapping& mapping, const QFont& font) const {
    const QFont numberFont = Sized(font, 11, pixelsPerPoint_);
    const QFont nameFont = Sized(font, 8, pixelsPerPoint_);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Marker& m = markers_[static_cast<std::size_t>(slot)];
        if (!m.placed) continue;
        const QPoint c = Pixel(mapping, m.x, m.y);
        // The outline of x-3..x+3 drawn with a 5-pixel pen covers its hatched inside: a solid shape
        // 11 pixels across.
        const QRect r(c.x() - 5, c.y() - 5, 11, 11);
        if (m.shape == MarkerShape::Band) {
            // Without a pen the circle fills just the 11-pixel rectangle; an outline would widen
            // it.
            painter.setPen(Qt::NoPen);
            painter.setBrush(m.colour);
            painter.drawEllipse(r);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.fillRect(r, m.colour);
        }
        painter.setPen(Qt::white);
        if (m.shape == MarkerShape::Band) {
            painter.setFont(numberFont);
            // Slots count from 0 and bands from 1: slot 0 is labelled "1".
            DrawTextAt(painter, QPoint(c.x() - 3, c.y() - 23), QString::number(slot + 1));
        } else {
            painter.setFont(nameFont);
            DrawTextAt(painter, QPoint(c.x() - 8, c.y() - 20), m.shape == MarkerShape::LowPass ? "LPF" : "HPF");
        }
        // Selection is recognised by position, with exact comparison. PlaceMarker and
        // SetSelectedReadout must therefore receive the very same numbers; a gain of 3.0 in one
        // and 3.0001 in the other would print the white read-out under the yellow one.
        const bool selected = selectedShown_ && m.x == selected_.x && m.y == selected_.gain;
        if (m.shape == MarkerShape::Band && allReadoutsShown_ && !selected) {
            DrawReadout(painter, MarkerReadoutLines(slot), c, Qt::white, font, pixelsPerPoint_);
        }
    }
}

}  // namespace korvade
