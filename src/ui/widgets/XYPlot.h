#pragma once
#include <QPointF>
#include <QWidget>
#include <vector>

class QPainter;

namespace korvade {

// The transfer plot of a gate or compressor: both axes from -100 to +20 dB on a dark background,
// marks every 20 dB along the horizontal axis and every 10 dB along the vertical one. It shows two
// series of (horizontal, vertical) points: the curve, a white polyline two pixels wide, and the
// marker, drawn as dotted points with a circle at each.
class XYPlot : public QWidget {
  public:
    static constexpr double kAxisMin = -100.0;
    static constexpr double kAxisMax = 20.0;
    static constexpr double kHorizontalStep = 20.0;
    static constexpr double kVerticalStep = 10.0;

    explicit XYPlot(QWidget* parent = nullptr);

    // Each replaces its series and repaints.
    void SetCurve(std::vector<QPointF> points);
    void SetMarker(std::vector<QPointF> points);

    const std::vector<QPointF>& CurvePoints() const { return curve_; }
    const std::vector<QPointF>& MarkerPoints() const { return marker_; }
    // How many times the curve has been replaced: each drawing of a transfer curve counts once.
    int CurveRevision() const { return curveRevision_; }

    // Where a (horizontal, vertical) point lies in the widget for its current size.
    QPointF ToPixel(const QPointF& point) const;

    QSize sizeHint() const override { return {600, 230}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF PlotArea() const;
    void DrawGrid(QPainter& painter, const QRectF& area) const;

    std::vector<QPointF> curve_;
    std::vector<QPointF> marker_;
    int curveRevision_ = 0;
};

}  // namespace korvade
