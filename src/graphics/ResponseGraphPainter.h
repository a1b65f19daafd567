#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "graphics/EqOverlayPainter.h"
#include "graphics/PlotGeometry.h"
#include "graphics/PlotLabels.h"
#include "response/MarkerColour.h"

class QPainter;

namespace korvade {

// The drawing of an output's response graph, free of any widget: the layout of its labels and curve
// area for a size and a label font, the frame with its labels, the grid, the curves and the EQ
// overlays. The editor's graph keeps layers of it in images; a printed page paints it whole with
// PaintResponseGraph.

// The range every response graph shows: grid positions 966..3840 (20 Hz .. 20 kHz at 96 kHz) and
// -18..+18 dB (or phase units).
inline constexpr double kGraphXMin = 966.0;
inline constexpr double kGraphXMax = 3840.0;
inline constexpr double kGraphYMin = -18.0;
inline constexpr double kGraphYMax = 18.0;

// The colour of a marker slot (response::MarkerColour) as a QColor.
inline QColor MarkerQColour(int slot) {
    const response::Rgb rgb = response::MarkerColour(slot);
    return {rgb.red, rgb.green, rgb.blue};
}

// A text placed on the graph, in graph pixels.
struct PlacedLabel {
    QString text;
    QRect rect;
};

// The level axis: `gridLines` horizontal lines evenly between -18 and +18, and labels of the value
// times `labelScale` followed by `unit` ("+18dB"; "+180" for phase units in degrees).
struct LevelAxis {
    int gridLines = 11;
    QString unit = QStringLiteral("dB");
    double labelScale = 1.0;
};

// Where the parts of a graph of a given size lie, in graph pixels.
struct GraphLayout {
    QSize size;
    QRect curve{0, 0, 1, 1};
    QRect xLabels, yLabels;
    bool xLabelsOn = false;
    bool yLabelsOn = false;
};

// Margins follow the label font: the x labels take 1.2 text heights at the bottom, the level labels
// a fixed band on the left. Labels that leave no room for the curves are switched off.
GraphLayout LayOutGraph(QSize size, const QFont& labelFont);
// The curve area's pixels against grid positions and dB.
PlotMapping GraphMapping(const GraphLayout& layout);

std::vector<PlacedLabel> PlaceXLabels(const GraphLayout& layout, const QFont& labelFont);
// Top to bottom.
std::vector<PlacedLabel> PlaceYLabels(const GraphLayout& layout, const QFont& labelFont, const LevelAxis& axis);

// The frame: the whole graph in black with the frequency and level labels (the curve area is
// painted over it).
void PaintGraphFrame(QPainter& painter, const GraphLayout& layout, const QFont& labelFont, const LevelAxis& axis);
// The curve area's background at the painter's origin: black, the grid, a box and the 0 line.
void PaintGraphBackground(QPainter& painter, const PlotMapping& mapping, int levelGridLines);
// One curve (point i at grid position i) as a 2-pixel line, in the curve area at the painter's origin.
void PaintGraphCurve(QPainter& painter, const PlotMapping& mapping, const std::vector<double>& y, const QColor& colour);

struct GraphCurve {
    std::vector<double> y;
    QColor colour;
};

// Paints a whole graph laid out at `graphSize` pixels (frame, background, `curves` in drawing order,
// then `overlays` when given) scaled onto `target` of any QPainter, e.g. a PDF page.
void PaintResponseGraph(QPainter& painter, const QRectF& target, QSize graphSize, const QFont& labelFont,
                        const LevelAxis& axis, const std::vector<GraphCurve>& curves, const EqOverlayPainter* overlays);

}  // namespace korvade
