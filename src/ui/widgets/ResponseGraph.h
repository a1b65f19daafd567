#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <climits>
#include <vector>

#include "graphics/EqOverlayPainter.h"
#include "graphics/PlotGeometry.h"
#include "graphics/PlotLabels.h"
#include "graphics/ResponseGraphPainter.h"

class QPainter;

namespace korvade {

// An output's response graph: curves on the 4096-point grid between grid positions 966 and 3840
// (20 Hz .. 20 kHz at 96 kHz) and -18..+18 dB (or phase units), over a logarithmic frequency grid,
// with frequency labels below and level labels on the left, and the EQ overlays on top.
// Labels, grid and curves are drawn into off-screen images that paintEvent copies to the screen. The
// curves drawn before and after a changed curve are kept as images, so replacing one curve (a drag)
// draws only that curve, between the two images, and the overlays on top.
// The control has no mouse behaviour of its own: it reports presses, moves and releases.
class ResponseGraph : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kXMin = kGraphXMin;
    static constexpr double kXMax = kGraphXMax;
    static constexpr double kYMin = kGraphYMin;
    static constexpr double kYMax = kGraphYMax;

    explicit ResponseGraph(QWidget* parent = nullptr);

    // --- Curves (id-keyed, newest first; the earliest-added curve is drawn last, on top) ---
    // Adds a curve whose point i lies at grid position i, or replaces the values of the curve with
    // this id, which keeps its colour and place.
    void SetCurve(const double* y, int count, int id, const QColor& colour);
    void RemoveCurve(int id);
    bool HasCurve(int id) const;
    QColor CurveColour(int id) const;               // invalid colour when there is no such curve
    std::vector<double> CurveValues(int id) const;  // the curve's values; empty when there is none
    std::vector<int> CurveIds() const;              // in drawing order

    // The level axis: `gridLines` horizontal lines evenly between -18 and +18, and labels of the
    // value times `labelScale` followed by `unit` ("+18dB"; "+180" for phase units in degrees).
    void SetLevelAxis(int gridLines, const QString& unit, double labelScale);

    // The EQ overlays; a change shows at the next RepaintCurves.
    EqOverlayPainter& Overlays() { return overlays_; }
    const EqOverlayPainter& Overlays() const { return overlays_; }
    // A marker's centre in pixels of the curve layer.
    QPoint MarkerPosition(int slot) const;

    // Shows the curve layer with the overlays as they are now (the whole control when its frame has
    // changed too).
    void RepaintCurves();

    // --- Geometry ---
    // The curve layer's pixels against grid positions and dB.
    PlotMapping Mapping() const;
    int PlotWidth() const;
    int PlotHeight() const;
    QPoint CurveOrigin() const;  // top-left of the curve layer in control pixels
    QRect CurveRect() const;

    // --- What is shown (control pixels) ---
    std::vector<PlacedLabel> XLabels() const;  // empty while there is no room for them
    std::vector<PlacedLabel> YLabels() const;  // top to bottom; empty while there is no room
    QStringList XLabelTexts() const;
    QStringList YLabelTexts() const;
    // The curve layer with the overlays, brought up to date.
    const QImage& CurveLayer();

    QSize sizeHint() const override { return {500, 250}; }

  signals:
    // x, y in control pixels.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct PlotCurve {
        std::vector<double> y;
        QColor colour;
        int id = 0;
    };
    // Curve `index` (drawing order) changed; `shifted`: the curves from it on moved (one added or removed).
    void CurvesChanged(int index, bool shifted);
    void AllCurvesChanged();
    void LayoutChanged();
    void EnsureLayout() const;

    void EnsureRendered();
    // Fill, grid and axis of the curve area.
    void RenderBackground(QImage& image) const;
    void DrawCurve(QPainter& painter, const PlotCurve& curve) const;
    void PaintCurveLayer(QPainter& painter) const;

    QFont labelFont_;
    LevelAxis levelAxis_;

    std::vector<PlotCurve> curves_;  // newest first = drawing order
    EqOverlayPainter overlays_;

    // Layout and layers. The layout follows the control's size and is brought up to date on use.
    mutable GraphLayout layout_;
    mutable bool layoutDirty_ = true;
    QSize framePaintedSize_;  // the size at which the whole frame (labels) was last painted
    QImage prefix_;  // the background (fill, grid, axis) and the first prefixCount_ curves in drawing order
    int prefixCount_ = -1;
    QImage suffix_;  // transparent, with the curves from suffixFrom_ on (-1: none kept)
    int suffixFrom_ = -1;
    QImage screen_;  // the curve layer as last shown by CurveLayer()
    bool frameDirty_ = true;
    bool backgroundDirty_ = true;
    // Curves (drawing order) changed since the last drawing: from .. to; none while from > to.
    int curvesDirtyFrom_ = 0;
    int curvesDirtyTo_ = INT_MAX;
};

}  // namespace korvade
