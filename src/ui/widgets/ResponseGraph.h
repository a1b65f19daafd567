#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "response/MarkerColour.h"
#include "response/SectionKind.h"
#include "ui/widgets/PlotLabels.h"
#include "ui/widgets/PlotGeometry.h"

class QPainter;

namespace korvade {

enum class PlotAxisStyle { Box, Centered, CenteredBox, LB, None };
enum class AxisScale { Linear, Log };

// A font of the graph together with its text colour.
struct PlotFont {
    QFont font;
    QColor colour;
};

// The colour of a marker slot (response::MarkerColour) as a QColor.
inline QColor MarkerQColour(int slot) {
    const response::Rgb rgb = response::MarkerColour(slot);
    return {rgb.red, rgb.green, rgb.blue};
}

// A text placed on the control, in control pixels.
struct PlacedLabel {
    QString text;
    QRect rect;
};

// The response graph: a general x-y plot (curves, grid, axis, labels, titles) with the EQ graph's
// additions: a logarithmic frequency grid on the 4096-point grid, band and filter markers ("blocks")
// with read-outs, a translucent fill under the selected band's curve and a large overlay text.
// Labels, grid and curves are drawn into off-screen images that paintEvent copies to the screen. The
// curves drawn before and after a changed curve are kept as images, so replacing one curve (a drag)
// draws only that curve, between the two images, and the overlays on top.
// The control has no mouse behaviour of its own: it reports presses, moves and releases.
class ResponseGraph : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBlockCount = 50;

    explicit ResponseGraph(QWidget* parent = nullptr);
    // The values the editor's graphs are created with: x range 966..3840, no autoscaling, 96 kHz,
    // grey labels, 1070 x 255 pixels (the overview passes its own width).
    void ApplyGraphSettings(int width = 1070, int height = 255);

    // --- Curves (id-keyed, newest first; the earliest-added curve is drawn last, on top) ---
    // Adds a curve whose x values are 0..count-1, or replaces the arrays of the curve with this id,
    // which keeps its colour and style. Style 0 is a line, 1 and 2 points, 3 and 4 line and points.
    void SetCurve(const double* y, int count, int id, const QColor& colour, int style = 0);
    void SetCurve(const double* x, const double* y, int count, int id, const QColor& colour, int style = 0);
    // x values evenly spaced from firstX to lastX.
    void SetCurve(double firstX, double lastX, const double* y, int count, int id, const QColor& colour, int style = 0);
    void RemovePlot(int id);
    bool HasCurve(int id) const;
    QColor CurveColour(int id) const;   // invalid colour when there is no such curve
    std::vector<double> CurveValues(int id) const;  // the curve's y values; empty when there is none
    std::vector<int> CurveIds() const;  // in drawing order

    // Shows the curve layer with the overlays (markers, read-outs, fill, overlay text) as they are now.
    void UpdateCurvePage();
    // Redraws every layer now and shows them.
    void Redraw();
    // Shows the layers again.
    void RedrawScreen();

    // --- Markers and read-outs (data units: x = grid position, y = dB) ---
    // Style 0 square with number, 1 circle with number (a band), 2 square "LPF", 3 square "HPF".
    void DrawBlock(double y, double x, const QColor& colour, int slot, bool hidden, int style);
    void SetBlockParameter(int slot, double frequency, double gain, double q, double kind);
    QPoint BlockPosition(int slot) const;  // curve-layer pixels
    void SetBlockPosition(int x, int y, int slot);
    // The read-out a band marker prints while the parameter display is on (empty for other markers).
    std::vector<ReadoutLine> BlockReadoutLines(int slot) const;

    void DrawParam(ReadoutKind kind, double gain, double x, double frequency, double q, const QColor& colour);
    // The selected band's curve (point i at grid position i) for the fill; `kind` is its section kind.
    void DrawCurveFill(response::SectionKind kind, const double* values, int count);
    void SetCurveDisplay(bool on);
    bool CurveDisplay() const { return curveDisplay_; }
    void SetParameterDisplay(bool on);
    bool ParameterDisplay() const { return parameterDisplay_; }
    // The overlay text at (x, y) of the curve layer; an empty text clears it.
    void DrawOverlayText(int x, int y, int size, const QColor& colour, const QString& fontName, const QString& text);
    QString OverlayText() const { return overlay_.text; }

    // --- Geometry ---
    int PlotWidth() const;
    int PlotHeight() const;
    double ScreenX(double x) const;
    double ScreenY(double y) const;
    double PlotX(double px) const;
    double PlotY(double py) const;
    QPoint CurveOrigin() const;  // top-left of the curve layer in control pixels
    QRect CurveRect() const;

    // --- What is shown (control pixels) ---
    std::vector<PlacedLabel> XLabels() const;  // empty while the x labels are switched off
    std::vector<PlacedLabel> YLabels() const;  // top to bottom; empty while switched off
    QStringList XLabelTexts() const;
    QStringList YLabelTexts() const;
    // The curve layer with the overlays, brought up to date.
    const QImage& CurveLayer();

    // --- Properties: a setter stores the value; one that changes the picture has the layers redrawn
    // (and, with AutoRedraw on, shown); ranges, label settings, titles and fonts redo the layout or
    // the markers' screen positions as they need. ---
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on);
    QColor AxisColor() const { return axisColor_; }
    void SetAxisColor(const QColor& c) { StoreAndRedraw(axisColor_, c); }
    QColor GridColor() const { return gridColor_; }
    void SetGridColor(const QColor& c) { StoreAndRedraw(gridColor_, c); }
    PlotAxisStyle AxisStyle() const { return axisStyle_; }
    void SetAxisStyle(PlotAxisStyle s) { StoreAndRedraw(axisStyle_, s); }
    AxisScale XAxisFormat() const { return xFormat_; }
    void SetXAxisFormat(AxisScale f);
    AxisScale YAxisFormat() const { return yFormat_; }
    void SetYAxisFormat(AxisScale f);
    bool ShowXLabel() const { return showXLabel_; }
    void SetShowXLabel(bool on) { StoreAndLayOut(showXLabel_, on); }
    bool ShowYLabel() const { return showYLabel_; }
    void SetShowYLabel(bool on) { StoreAndLayOut(showYLabel_, on); }
    bool XAutoScale() const { return xAutoScale_; }
    void SetXAutoScale(bool on);
    bool YAutoScale() const { return yAutoScale_; }
    void SetYAutoScale(bool on);
    double YLabelScale() const { return yLabelScale_; }
    void SetYLabelScale(double scale) { StoreAndRedraw(yLabelScale_, scale); }
    double YMax() const { return yMax_; }
    void SetYMax(double v) { SetRange(yMax_, v, false); }
    double YMin() const { return yMin_; }
    void SetYMin(double v) { SetRange(yMin_, v, false); }
    double XMax() const { return xMax_; }
    void SetXMax(double v) { SetRange(xMax_, v, true); }
    double XMin() const { return xMin_; }
    void SetXMin(double v) { SetRange(xMin_, v, true); }
    void SetXYMinMax(double xMin, double xMax, double yMin, double yMax);
    int YLabelPrecision() const { return yLabelPrecision_; }
    void SetYLabelPrecision(int v) { StoreAndLayOut(yLabelPrecision_, v); }
    int XLabelPrecision() const { return xLabelPrecision_; }
    void SetXLabelPrecision(int v) { StoreAndLayOut(xLabelPrecision_, v); }
    int YLabelDigits() const { return yLabelDigits_; }
    void SetYLabelDigits(int v) { StoreAndLayOut(yLabelDigits_, v); }
    int XLabelDigits() const { return xLabelDigits_; }
    void SetXLabelDigits(int v) { StoreAndLayOut(xLabelDigits_, v); }
    int PointSize() const { return pointSize_; }
    void SetPointSize(int v) { StoreAndRedraw(pointSize_, std::max(v, 1)); }
    bool ShowVertGrid() const { return showVertGrid_; }
    void SetShowVertGrid(bool on) { StoreAndRedraw(showVertGrid_, on); }
    bool ShowHorzGrid() const { return showHorzGrid_; }
    void SetShowHorzGrid(bool on) { StoreAndRedraw(showHorzGrid_, on); }
    bool ShowVertTicks() const { return showVertTicks_; }
    void SetShowVertTicks(bool on) { StoreAndRedraw(showVertTicks_, on); }
    bool ShowHorzTicks() const { return showHorzTicks_; }
    void SetShowHorzTicks(bool on) { StoreAndRedraw(showHorzTicks_, on); }
    int VertTickLength() const { return vertTickLength_; }
    void SetVertTickLength(int v) { StoreAndRedraw(vertTickLength_, v); }
    int HorzTickLength() const { return horzTickLength_; }
    void SetHorzTickLength(int v) { StoreAndRedraw(horzTickLength_, v); }
    int NumVertGrid() const { return numVertGrid_; }
    void SetNumVertGrid(int n) { StoreAndRedraw(numVertGrid_, std::max(n, 0)); }
    int NumHorzGrid() const { return numHorzGrid_; }
    void SetNumHorzGrid(int n) { StoreAndRedraw(numHorzGrid_, std::max(n, 0)); }
    bool ShowXTitle() const { return showXTitle_; }
    void SetShowXTitle(bool on) { StoreAndLayOut(showXTitle_, on); }
    bool ShowYTitle() const { return showYTitle_; }
    void SetShowYTitle(bool on) { StoreAndLayOut(showYTitle_, on); }
    bool ShowPlotTitle() const { return showPlotTitle_; }
    void SetShowPlotTitle(bool on) { StoreAndLayOut(showPlotTitle_, on); }
    QString XTitle() const { return xTitle_; }
    void SetXTitle(const QString& t) { StoreAndLayOut(xTitle_, t); }
    QString YTitle() const { return yTitle_; }
    void SetYTitle(const QString& t) { StoreAndLayOut(yTitle_, t); }
    QString YLabel() const { return yLabel_; }
    void SetYLabel(const QString& t) { StoreAndLayOut(yLabel_, t); }
    QString PlotTitle() const { return plotTitle_; }
    void SetPlotTitle(const QString& t) { StoreAndLayOut(plotTitle_, t); }
    PlotFont PlotTitleFont() const { return plotTitleFont_; }
    void SetPlotTitleFont(const PlotFont& f) { StoreAndLayOut(plotTitleFont_, f); }
    PlotFont AxisTitleFont() const { return axisTitleFont_; }
    void SetAxisTitleFont(const PlotFont& f) { StoreAndLayOut(axisTitleFont_, f); }
    PlotFont AxisLabelFont() const { return axisLabelFont_; }
    void SetAxisLabelFont(const PlotFont& f) { StoreAndLayOut(axisLabelFont_, f); }
    double MouseX() const { return mouseX_; }  // data position of the last mouse move
    double MouseY() const { return mouseY_; }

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
        std::vector<double> x;  // empty: point i lies at x = i
        std::vector<double> y;
        QColor colour;
        int style = 0;
        int id = 0;
    };
    struct Block {
        double x = 0.0;
        double y = 0.0;
        QColor colour;
        int style = 0;
        bool hidden = true;  // never-placed slots are not drawn
        // Screen position, recomputed from the data position whenever the layout changes.
        mutable double screenX = 0.0;
        mutable double screenY = 0.0;
        mutable QPoint screen;
        double frequency = 0.0;
        double gain = 0.0;
        double q = 0.0;
        double kind = 0.0;
    };
    struct Layout {
        QSize size;
        QRect curve{0, 0, 1, 1};
        QRect xLabels, yLabels, xTitle, yTitle, plotTitle;
        bool xLabelsOn = false;
        bool yLabelsOn = false;
        bool titlesOn = false;
    };
    struct Overlay {
        int x = 0;
        int y = 0;
        int size = 8;
        QColor colour;
        QString fontName;
        QString text;
    };

    template <typename T, typename V>
    void StoreAndRedraw(T& field, const V& value) {
        field = value;
        AppearanceChanged();
    }
    template <typename T, typename V>
    void StoreAndLayOut(T& field, const V& value) {
        field = value;
        LayoutChanged();
    }
    void StoreCurve(std::vector<double> x, const double* y, int count, int id, const QColor& colour, int style);
    // Curve `index` (drawing order) changed; `shifted`: the curves from it on moved (one added or removed).
    void CurvesChanged(int index, bool shifted);
    void AllCurvesChanged();
    void AutoScale();
    void SetRange(double& field, double value, bool isX);
    void RangesChanged();
    void AppearanceChanged();
    void LayoutChanged();
    void EnsureLayout() const;
    void PlaceBlock(const Block& block) const;
    PlotMapping Mapping() const;
    double NyquistHz() const;
    double FrequencyPosition(double hz) const;

    void EnsureRendered();
    void PaintFrame(QPainter& painter) const;
    // Fill, grid, ticks and axis of the curve area.
    void RenderBackground(QImage& image) const;
    void DrawCurve(QPainter& painter, const PlotCurve& curve) const;
    void PaintCurveLayer(QPainter& painter) const;
    void PaintOverlays(QPainter& painter) const;
    void DrawBlocks(QPainter& painter) const;
    void DrawReadout(QPainter& painter, const std::vector<ReadoutLine>& lines, QPoint at, const QColor& c) const;
    QFont SizedFont(int pointSize) const;

    // Properties.
    bool autoRedraw_ = true;
    QColor axisColor_{0, 140, 0};
    QColor gridColor_{0, 72, 0};
    PlotAxisStyle axisStyle_ = PlotAxisStyle::CenteredBox;
    AxisScale xFormat_ = AxisScale::Linear;
    AxisScale yFormat_ = AxisScale::Linear;
    bool showXLabel_ = true;
    bool showYLabel_ = true;
    bool xAutoScale_ = true;
    bool yAutoScale_ = true;
    double yLabelScale_ = 1.0;
    double yMax_ = 18.0;
    double yMin_ = -18.0;
    double xMax_ = 4130.0;
    double xMin_ = 1030.0;
    int yLabelPrecision_ = 5;
    int xLabelPrecision_ = 4;
    int yLabelDigits_ = 4;
    int xLabelDigits_ = 4;
    int pointSize_ = 2;
    bool showVertGrid_ = true;
    bool showHorzGrid_ = true;
    bool showVertTicks_ = true;
    bool showHorzTicks_ = true;
    int vertTickLength_ = 0;
    int horzTickLength_ = 0;
    int numVertGrid_ = 10;
    int numHorzGrid_ = 11;
    double mouseX_ = 0.0;
    double mouseY_ = 0.0;
    bool showXTitle_ = false;
    bool showYTitle_ = false;
    bool showPlotTitle_ = false;
    QString xTitle_ = "Frequency ";
    QString yTitle_ = "dB";
    QString yLabel_ = "dB";
    QString plotTitle_ = "Frequency Response";
    PlotFont plotTitleFont_;
    PlotFont axisTitleFont_;
    PlotFont axisLabelFont_;
    double sampleRateHz_ = 48000.0;  // the graphs of the editor use 96 kHz

    // Content.
    std::vector<PlotCurve> curves_;  // newest first = drawing order
    std::array<Block, kBlockCount> blocks_;
    bool curveDisplay_ = false;
    bool parameterDisplay_ = false;
    ReadoutKind paramKind_ = ReadoutKind::None;
    double paramGain_ = 0.0;
    double paramX_ = 0.0;
    double paramFrequency_ = 0.0;
    double paramQ_ = 0.0;
    QColor paramColour_ = Qt::yellow;
    response::SectionKind fillKind_ = response::SectionKind::Flat;
    std::vector<double> fillValues_;
    Overlay overlay_;

    // Layout and layers. The layout follows the control's size and is brought up to date on use.
    mutable Layout layout_;
    mutable bool layoutDirty_ = true;
    QSize framePaintedSize_;  // the size at which the whole frame (labels, titles) was last painted
    QImage prefix_;  // the background (fill, grid, ticks, axis) and the first prefixCount_ curves in drawing order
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
