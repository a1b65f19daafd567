#pragma once
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

#include "response/SectionKind.h"
#include "graphics/PlotGeometry.h"
#include "graphics/PlotLabels.h"

class QPainter;

namespace korvade {

// How a marker is drawn: a band's circle with its number, or the crossover filters' squares named
// "LPF" and "HPF".
enum class MarkerShape { Band, LowPass, HighPass };

// What an output's graph shows over its curves for the EQ: a marker per band and crossover filter
// (each with its read-out while all read-outs are shown), the selected band's read-out and the
// translucent fill under its curve, and a large notice text ("BYPASS"). It holds only these
// overlays and paints them with any QPainter laid over a curve layer, so a graph on the screen and
// a printed page draw them alike. Positions are in data units (x = grid position, y = dB).
class EqOverlayPainter {
  public:
    static constexpr int kSlotCount = 50;

    // Places and shows the marker of a slot (0..6 a band, 10 the high-pass, 11 the low-pass).
    void PlaceMarker(int slot, MarkerShape shape, double gridX, double gainDb, const QColor& colour);
    // What a band marker's read-out prints.
    void SetMarkerReadout(int slot, double frequencyHz, double gainDb, double q, response::SectionKind kind);
    // The marker's centre in pixels of the layer `mapping` maps to ((0, 0) for an unknown slot).
    QPoint MarkerPosition(int slot, const PlotMapping& mapping) const;
    // The read-out a band marker prints while all read-outs are shown (empty for other markers).
    std::vector<ReadoutLine> MarkerReadoutLines(int slot) const;

    // The selected band or filter: its read-out at (gridX, gainDb), in yellow, and its curve (point i
    // at grid position i) for the fill, of section kind `kind`. Both show while SelectedShown.
    void SetSelectedReadout(ReadoutKind kind, double gainDb, double gridX, double frequencyHz, double q);
    void SetSelectedFill(response::SectionKind kind, const double* values, int count);
    void SetSelectedShown(bool on) { selectedShown_ = on; }
    void SetAllReadoutsShown(bool on) { allReadoutsShown_ = on; }

    // The notice text with its top-left at layer pixel (x, y); an empty text shows none.
    void SetNotice(int x, int y, int pointSize, const QColor& colour, const QString& fontFamily, const QString& text);
    QString Notice() const { return notice_.text; }

    // The overlay texts are sized in points of the painter's device; a device whose points are not
    // the graph's pixels (a PDF page) sets how many graph pixels make a point instead.
    void SetFontPixelsPerPoint(double pixelsPerPoint) { pixelsPerPoint_ = pixelsPerPoint; }

    // Paints the fill, the markers, the read-outs and the notice; `font` gives the family of the
    // markers' numbers and of the read-outs.
    void Paint(QPainter& painter, const PlotMapping& mapping, const QFont& font) const;

  private:
    struct Marker {
        double x = 0.0;
        double y = 0.0;
        QColor colour;
        MarkerShape shape = MarkerShape::Band;
        bool placed = false;  // never-placed slots are not drawn
        double frequency = 0.0;
        double gain = 0.0;
        double q = 0.0;
        response::SectionKind kind = response::SectionKind::Flat;
    };
    struct Selected {
        ReadoutKind kind = ReadoutKind::None;
        double gain = 0.0;
        double x = 0.0;
        double frequency = 0.0;
        double q = 0.0;
        response::SectionKind fillKind = response::SectionKind::Flat;
        std::vector<double> fill;
    };
    struct NoticeText {
        int x = 0;
        int y = 0;
        int size = 8;
        QColor colour;
        QString fontFamily;
        QString text;
    };

    void PaintMarkers(QPainter& painter, const PlotMapping& mapping, const QFont& font) const;

    std::array<Marker, kSlotCount> markers_;
    Selected selected_;
    bool selectedShown_ = false;
    bool allReadoutsShown_ = false;
    NoticeText notice_;
    double pixelsPerPoint_ = 0.0;  // 0: sizes in the device's points
};

}  // namespace korvade
