#include "ui/widgets/ResponseGraph.h"

#include <QHash>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <climits>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "response/FrequencyGrid.h"

namespace korvade {

namespace {

constexpr int kTopMarginWithoutTitle = 10;
constexpr int kRightMargin = 10;
constexpr int kYLabelMarginReduction = 26;

}  // namespace

ResponseGraph::ResponseGraph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    QFont base = font();
    base.setPointSize(8);
    plotTitleFont_ = {base, QColor(0, 255, 0)};
    axisTitleFont_ = {base, QColor(0, 255, 0)};
    axisLabelFont_ = {base, QColor(255, 255, 0)};
    overlay_.fontName = base.family();
    resize(500, 250);
}

void ResponseGraph::ApplyGraphSettings(int width, int height) {
    xMin_ = 966.0;
    xMax_ = 3840.0;
    xAutoScale_ = false;
    yAutoScale_ = false;
    sampleRateHz_ = 96000.0;
    axisLabelFont_.colour = QColor(180, 180, 180);  // the system's active-border grey
    resize(width, height);
    LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Curves

void ResponseGraph::SetCurve(const double* y, int count, int id, const QColor& colour, int style) {
    StoreCurve({}, y, count, id, colour, style);
}

void ResponseGraph::SetCurve(const double* x, const double* y, int count, int id, const QColor& colour, int style) {
    if (!x || count < 0) return;
    StoreCurve(std::vector<double>(x, x + count), y, count, id, colour, style);
}

void ResponseGraph::SetCurve(double firstX, double lastX, const double* y, int count, int id, const QColor& colour,
                              int style) {
    if (count < 0) return;
    std::vector<double> x(static_cast<std::size_t>(count));
    const double step = count > 1 ? (lastX - firstX) / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i) x[static_cast<std::size_t>(i)] = firstX + i * step;
    StoreCurve(std::move(x), y, count, id, colour, style);
}

void ResponseGraph::StoreCurve(std::vector<double> x, const double* y, int count, int id, const QColor& colour,
                                 int style) {
    if (!y || count < 0) return;
    auto it = std::find_if(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
    if (it != curves_.end()) {
        it->x = std::move(x);
        it->y.assign(y, y + count);
        CurvesChanged(static_cast<int>(it - curves_.begin()), false);
        return;
    }
    curves_.insert(curves_.begin(), PlotCurve{std::move(x), std::vector<double>(y, y + count), colour, style, id});
    CurvesChanged(0, true);
}

void ResponseGraph::RemovePlot(int id) {
    auto it = std::find_if(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
    if (it == curves_.end()) return;
    const int index = static_cast<int>(it - curves_.begin());
    curves_.erase(it);
    CurvesChanged(index, true);
}

bool ResponseGraph::HasCurve(int id) const {
    return std::any_of(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
}

QColor ResponseGraph::CurveColour(int id) const {
    for (const PlotCurve& c : curves_) {
        if (c.id == id) return c.colour;
    }
    return {};
}

std::vector<double> ResponseGraph::CurveValues(int id) const {
    for (const PlotCurve& c : curves_) {
        if (c.id == id) return c.y;
    }
    return {};
}

std::vector<int> ResponseGraph::CurveIds() const {
    std::vector<int> ids;
    for (const PlotCurve& c : curves_) ids.push_back(c.id);
    return ids;
}

void ResponseGraph::CurvesChanged(int index, bool shifted) {
    AutoScale();
    curvesDirtyFrom_ = std::min(curvesDirtyFrom_, index);
    curvesDirtyTo_ = shifted ? INT_MAX : std::max(curvesDirtyTo_, index);
}

void ResponseGraph::AllCurvesChanged() {
    curvesDirtyFrom_ = 0;
    curvesDirtyTo_ = INT_MAX;
}

void ResponseGraph::AutoScale() {
    if ((!xAutoScale_ && !yAutoScale_) || curves_.empty()) return;
    double xLo = INFINITY, xHi = -INFINITY, yLo = INFINITY, yHi = -INFINITY;
    for (const PlotCurve& c : curves_) {
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            const double x = c.x.empty() ? static_cast<double>(i) : c.x[i];
            if (std::isfinite(x)) {
                xLo = std::min(xLo, x);
                xHi = std::max(xHi, x);
            }
            if (std::isfinite(c.y[i])) {
                yLo = std::min(yLo, c.y[i]);
                yHi = std::max(yHi, c.y[i]);
            }
        }
    }
    bool changed = false;
    auto apply = [&](double lo, double hi, double& mn, double& mx, bool log) {
        if (!(lo <= hi)) return;
        if (hi == lo) hi = (log && lo > 0) ? lo * 10 : lo + 1;
        changed = changed || mn != lo || mx != hi;
        mn = lo;
        mx = hi;
    };
    if (xAutoScale_) apply(xLo, xHi, xMin_, xMax_, xFormat_ == AxisScale::Log);
    if (yAutoScale_) apply(yLo, yHi, yMin_, yMax_, yFormat_ == AxisScale::Log);
    if (changed) RangesChanged();
}

// ---------------------------------------------------------------------------------------------
// Showing

void ResponseGraph::UpdateCurvePage() {
    EnsureLayout();
    const bool onlyCurveLayer = !frameDirty_ && framePaintedSize_ == size();
    if (onlyCurveLayer) {
        update(layout_.curve);
    } else {
        update();
    }
}

void ResponseGraph::Redraw() {
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    EnsureRendered();
    update();
}

void ResponseGraph::RedrawScreen() {
    update();
}

const QImage& ResponseGraph::CurveLayer() {
    EnsureRendered();
    screen_ = QImage(layout_.curve.size(), QImage::Format_RGB32);
    QPainter painter(&screen_);
    PaintCurveLayer(painter);
    return screen_;
}

// ---------------------------------------------------------------------------------------------
// Markers and read-outs

void ResponseGraph::DrawBlock(double y, double x, const QColor& colour, int slot, bool hidden, int style) {
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[static_cast<std::size_t>(slot)];
    b.x = x;
    b.y = y;
    b.colour = colour;
    b.hidden = hidden;
    b.style = style;
    PlaceBlock(b);
}

void ResponseGraph::SetBlockParameter(int slot, double frequency, double gain, double q, double kind) {
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[static_cast<std::size_t>(slot)];
    b.frequency = frequency;
    b.gain = gain;
    b.q = q;
    b.kind = kind;
}

QPoint ResponseGraph::BlockPosition(int slot) const {
    if (slot < 0 || slot >= kBlockCount) return {};
    EnsureLayout();
    return blocks_[static_cast<std::size_t>(slot)].screen;
}

void ResponseGraph::SetBlockPosition(int x, int y, int slot) {
    if (slot < 0 || slot >= kBlockCount) return;
    EnsureLayout();  // a pending layout would overwrite the position
    const Block& b = blocks_[static_cast<std::size_t>(slot)];
    b.screenX = x;
    b.screenY = y;
    b.screen = QPoint(x, y);
}

std::vector<ReadoutLine> ResponseGraph::BlockReadoutLines(int slot) const {
    if (slot < 0 || slot >= kBlockCount) return {};
    const Block& b = blocks_[static_cast<std::size_t>(slot)];
    if (b.style != 1) return {};
    return ReadoutLines(ReadoutKindOfSection(b.kind), b.gain, b.frequency, b.q);
}

void ResponseGraph::PlaceBlock(const Block& b) const {
    const PlotMapping m = Mapping();
    b.screenX = m.ScreenX(b.x);
    b.screenY = m.ScreenY(b.y);
    b.screen = QPoint(RoundToPixel(b.screenX), RoundToPixel(b.screenY));
}

void ResponseGraph::DrawParam(ReadoutKind kind, double gain, double x, double frequency, double q,
                                const QColor& colour) {
    paramKind_ = kind;
    paramGain_ = gain;
    paramX_ = x;
    paramFrequency_ = frequency;
    paramQ_ = q;
    paramColour_ = colour;
}

void ResponseGraph::DrawCurveFill(response::SectionKind kind, const double* values, int count) {
    fillKind_ = kind;
    if (values && count > 0) {
        fillValues_.assign(values, values + count);
    } else {
        fillValues_.clear();
    }
}

void ResponseGraph::SetCurveDisplay(bool on) {
    curveDisplay_ = on;
}

void ResponseGraph::SetParameterDisplay(bool on) {
    parameterDisplay_ = on;
}

void ResponseGraph::DrawOverlayText(int x, int y, int size, const QColor& colour, const QString& fontName,
                                const QString& text) {
    overlay_ = {x, y, size, colour, fontName, text};
}

// ---------------------------------------------------------------------------------------------
// Geometry and layout

int ResponseGraph::PlotWidth() const {
    EnsureLayout();
    return layout_.curve.width();
}

int ResponseGraph::PlotHeight() const {
    EnsureLayout();
    return layout_.curve.height();
}

double ResponseGraph::ScreenX(double x) const {
    return Mapping().ScreenX(x);
}
double ResponseGraph::ScreenY(double y) const {
    return Mapping().ScreenY(y);
}
double ResponseGraph::PlotX(double px) const {
    return Mapping().PlotX(px);
}
double ResponseGraph::PlotY(double py) const {
    return Mapping().PlotY(py);
}

QPoint ResponseGraph::CurveOrigin() const {
    return CurveRect().topLeft();
}

QRect ResponseGraph::CurveRect() const {
    EnsureLayout();
    return layout_.curve;
}

PlotMapping ResponseGraph::Mapping() const {
    EnsureLayout();
    PlotMapping m;
    m.width = layout_.curve.width();
    m.height = layout_.curve.height();
    m.xMin = xMin_;
    m.xMax = xMax_;
    m.yMin = yMin_;
    m.yMax = yMax_;
    m.xLog = xFormat_ == AxisScale::Log;
    m.yLog = yFormat_ == AxisScale::Log;
    return m;
}

double ResponseGraph::NyquistHz() const {
    return sampleRateHz_ / 2.0;
}

double ResponseGraph::FrequencyPosition(double hz) const {
    return response::kGridSize * std::log10(hz) / std::log10(NyquistHz());
}

// Margins follow the fonts: the x labels take 1.2 text heights at the bottom, the y labels the width
// of the widest number the axis could print less 26 pixels, each visible title twice its text height.
// Bands that leave no room for the curves are switched off for this size.
void ResponseGraph::EnsureLayout() const {
    if (!layoutDirty_ && layout_.size == size()) return;
    const int wc = width();
    const int hc = height();
    const QFontMetrics labelMetrics(axisLabelFont_.font);
    const QFontMetrics titleMetrics(axisTitleFont_.font);
    const QFontMetrics plotTitleMetrics(plotTitleFont_.font);

    const int precision = std::max(yLabelPrecision_, xLabelPrecision_);
    const int digits = std::max(yLabelDigits_, xLabelDigits_);
    // The same for every graph with the same label font and format: measured once.
    static QHash<QString, int> widestByFormat;
    const QString formatKey =
        axisLabelFont_.font.key() + QLatin1Char('/') + QString::number(precision) + QLatin1Char('/') + QString::number(digits);
    auto known = widestByFormat.constFind(formatKey);
    if (known == widestByFormat.cend()) {
        int widest = 0;
        for (int i = -100; i <= 100; ++i) {
            const QString text = FormatGeneral(std::numbers::pi * std::pow(10.0, i), precision, digits);
            widest = std::max(widest, labelMetrics.horizontalAdvance(text));
        }
        known = widestByFormat.insert(formatKey, widest);
    }
    const int widestNumber = *known;

    Layout l;
    l.size = size();
    l.xLabelsOn = showXLabel_;
    l.yLabelsOn = showYLabel_;
    l.titlesOn = true;
    int left = 0, top = 0, labelBand = 0, xTitleBand = 0, yTitleBand = 0, w = 0, h = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        labelBand = l.xLabelsOn ? static_cast<int>(std::ceil(1.2 * labelMetrics.height())) : 0;
        xTitleBand = l.titlesOn && showXTitle_ ? 2 * titleMetrics.height() : 0;
        yTitleBand = l.titlesOn && showYTitle_ ? 2 * titleMetrics.height() : 0;
        top = l.titlesOn && showPlotTitle_ ? 2 * plotTitleMetrics.height() : kTopMarginWithoutTitle;
        left = yTitleBand + (l.yLabelsOn ? std::max(0, widestNumber - kYLabelMarginReduction) : 0);
        w = wc - left - kRightMargin;
        h = hc - top - labelBand - xTitleBand;
        if (h < 1 && (l.xLabelsOn || l.titlesOn)) {
            l.xLabelsOn = false;
            l.titlesOn = false;
        } else if (w < 1 && l.yLabelsOn) {
            l.yLabelsOn = false;
        } else {
            break;
        }
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    l.curve = QRect(left, top, w, h);
    l.yLabels = QRect(yTitleBand, top, left - yTitleBand, h);
    l.xLabels = QRect(left, top + h, w, labelBand);
    l.xTitle = QRect(left, top + h + labelBand, w, xTitleBand);
    l.yTitle = QRect(0, top, yTitleBand, h);
    l.plotTitle = QRect(left, 0, w, top);
    layout_ = l;
    layoutDirty_ = false;
    for (const Block& b : blocks_) PlaceBlock(b);
}

void ResponseGraph::LayoutChanged() {
    layoutDirty_ = true;
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    update();
}

void ResponseGraph::RangesChanged() {
    for (const Block& b : blocks_) PlaceBlock(b);
    AppearanceChanged();
}

// The layers follow at the next paint; with AutoRedraw on that paint is asked for now.
void ResponseGraph::AppearanceChanged() {
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    if (autoRedraw_) update();
}

std::vector<PlacedLabel> ResponseGraph::XLabels() const {
    EnsureLayout();
    std::vector<PlacedLabel> placed;
    if (!layout_.xLabelsOn) return placed;
    const QFontMetrics fm(axisLabelFont_.font);
    const PlotMapping m = Mapping();
    for (const XAxisLabelText& label : XAxisLabelTexts(width(), xLabelPrecision_, xLabelDigits_)) {
        const int w = fm.horizontalAdvance(label.text);
        const int centre = layout_.curve.left() + RoundToPixel(m.ScreenX(FrequencyPosition(label.hz)));
        placed.push_back({label.text, QRect(centre - w / 2, layout_.xLabels.top() + 1, w, fm.height())});
    }
    return placed;
}

std::vector<PlacedLabel> ResponseGraph::YLabels() const {
    EnsureLayout();
    std::vector<PlacedLabel> placed;
    if (!layout_.yLabelsOn) return placed;
    const QFontMetrics fm(axisLabelFont_.font);
    const PlotMapping m = Mapping();
    YAxisLabelSettings settings{yMin_, yMax_, numHorzGrid_, yLabelScale_, yLabel_, yLabelPrecision_, yLabelDigits_};
    if (yFormat_ == AxisScale::Log) settings.numHorzGrid = 0;  // only the ends on a log axis
    const int right = layout_.yLabels.left() + layout_.yLabels.width() - 2;
    for (const YAxisLabelText& label : YAxisLabelTexts(settings)) {
        const int w = fm.horizontalAdvance(label.text);
        const int h = fm.height();
        int top = layout_.curve.top();
        if (label.anchor == YLabelAnchor::Bottom) top += RoundToPixel(m.ScreenY(label.value)) - h;
        if (label.anchor == YLabelAnchor::Centre) top += RoundToPixel(m.ScreenY(label.value)) - h / 2;
        placed.push_back({label.text, QRect(right - w, top, w, h)});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedLabel& a, const PlacedLabel& b) { return a.rect.top() < b.rect.top(); });
    return placed;
}

QStringList ResponseGraph::XLabelTexts() const {
    QStringList texts;
    for (const PlacedLabel& l : XLabels()) texts << l.text;
    return texts;
}

QStringList ResponseGraph::YLabelTexts() const {
    QStringList texts;
    for (const PlacedLabel& l : YLabels()) texts << l.text;
    return texts;
}

// ---------------------------------------------------------------------------------------------
// Properties: each stores its value; with AutoRedraw on the layers are redrawn and shown.

void ResponseGraph::SetAutoRedraw(bool on) {
    autoRedraw_ = on;
    if (on) update();
}

void ResponseGraph::SetXAxisFormat(AxisScale f) {
    xFormat_ = f;
    RangesChanged();
}
void ResponseGraph::SetYAxisFormat(AxisScale f) {
    yFormat_ = f;
    RangesChanged();
}
void ResponseGraph::SetXAutoScale(bool on) {
    xAutoScale_ = on;
    AutoScale();
}
void ResponseGraph::SetYAutoScale(bool on) {
    yAutoScale_ = on;
    AutoScale();
}

void ResponseGraph::SetXYMinMax(double xMin, double xMax, double yMin, double yMax) {
    xMin_ = xMin;
    SetRange(xMax_, xMax, true);
    yMin_ = yMin;
    SetRange(yMax_, yMax, false);
}

// A maximum equal to its minimum becomes minimum + 1 (minimum x 10 on a log axis).
void ResponseGraph::SetRange(double& field, double value, bool isX) {
    field = value;
    double& lo = isX ? xMin_ : yMin_;
    double& hi = isX ? xMax_ : yMax_;
    const bool log = (isX ? xFormat_ : yFormat_) == AxisScale::Log;
    if (hi == lo) hi = log && lo > 0 ? lo * 10 : lo + 1;
    RangesChanged();
}

// ---------------------------------------------------------------------------------------------
// Mouse: reported, nothing else.

void ResponseGraph::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint origin = CurveOrigin();
    mouseX_ = PlotX(p.x() - origin.x());
    mouseY_ = PlotY(p.y() - origin.y());
    emit MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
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
void ResponseGraph::EnsureRendered() {
    EnsureLayout();
    if (framePaintedSize_ != size()) frameDirty_ = true;
    if (prefix_.size() != layout_.curve.size()) backgroundDirty_ = true;
    if (backgroundDirty_) {
        prefixCount_ = -1;
        suffixFrom_ = -1;
        AllCurvesChanged();
        backgroundDirty_ = false;
    }
    if (curvesDirtyFrom_ > curvesDirtyTo_) return;
    const int n = static_cast<int>(curves_.size());
    const int from = std::min(curvesDirtyFrom_, n);
    const int to = std::min(curvesDirtyTo_, n - 1);
    curvesDirtyFrom_ = INT_MAX;
    curvesDirtyTo_ = -1;

    if (prefixCount_ < 0 || prefixCount_ > from) {
        // The background is drawn again rather than kept: as cheap as copying a kept one, and an image
        // less to fill at the start.
        if (prefix_.size() != layout_.curve.size()) prefix_ = QImage(layout_.curve.size(), QImage::Format_RGB32);
        RenderBackground(prefix_);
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
    suffix_ = QImage(layout_.curve.size(), QImage::Format_ARGB32_Premultiplied);
    suffix_.fill(Qt::transparent);
    QPainter painter(&suffix_);
    for (int k = to + 1; k < n; ++k) DrawCurve(painter, curves_[static_cast<std::size_t>(k)]);
    suffixFrom_ = to + 1;
}

void ResponseGraph::PaintCurveLayer(QPainter& painter) const {
    painter.drawImage(0, 0, prefix_);
    const int n = static_cast<int>(curves_.size());
    const int painted = suffixFrom_ >= 0 ? std::min(suffixFrom_, n) : n;
    for (int k = std::min(prefixCount_, n); k < painted; ++k) DrawCurve(painter, curves_[static_cast<std::size_t>(k)]);
    if (suffixFrom_ >= 0) painter.drawImage(0, 0, suffix_);
    PaintOverlays(painter);
}

// Painted straight onto the control: it changes seldom and covers little, and an image of the whole
// control cost a fill of a megabyte or more per graph at every start.
void ResponseGraph::PaintFrame(QPainter& painter) const {
    painter.fillRect(rect(), Qt::black);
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
}

void ResponseGraph::RenderBackground(QImage& image) const {
    const PlotMapping m = Mapping();
    const int w = m.width;
    const int h = m.height;
    image.fill(Qt::black);
    QPainter painter(&image);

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
    const bool box = axisStyle_ == PlotAxisStyle::Box || axisStyle_ == PlotAxisStyle::CenteredBox;
    const bool centred = axisStyle_ == PlotAxisStyle::Centered || axisStyle_ == PlotAxisStyle::CenteredBox;
    if (box) painter.drawRect(0, 0, w - 1, h - 1);
    if (centred && !m.yLog && m.yMin <= 0 && 0 <= m.yMax) {
        const int y = RoundToPixel(m.ScreenY(0.0));
        painter.drawLine(0, y, w - 1, y);
    }
    if (centred && !m.xLog && m.xMin <= 0 && 0 <= m.xMax) {
        const int x = RoundToPixel(m.ScreenX(0.0));
        painter.drawLine(x, 0, x, h - 1);
    }
    if (axisStyle_ == PlotAxisStyle::LB) {
        painter.drawLine(0, 0, 0, h - 1);
        painter.drawLine(0, h - 1, w - 1, h - 1);
    }
}

// Style 0 joins the points with lines, 1 and 2 mark them with squares or circles, 3 and 4 do both.
void ResponseGraph::DrawCurve(QPainter& painter, const PlotCurve& curve) const {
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

void ResponseGraph::PaintOverlays(QPainter& painter) const {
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
void ResponseGraph::DrawBlocks(QPainter& painter) const {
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

void ResponseGraph::DrawReadout(QPainter& painter, const std::vector<ReadoutLine>& lines, QPoint at,
                                  const QColor& colour) const {
    painter.setFont(SizedFont(8));
    painter.setPen(colour);
    for (const ReadoutLine& line : lines) DrawTextAt(painter, QPoint(at.x() + kReadoutDx, at.y() + line.dy), line.text);
}

QFont ResponseGraph::SizedFont(int pointSize) const {
    QFont f = axisLabelFont_.font;
    f.setPointSize(pointSize);
    return f;
}

void ResponseGraph::paintEvent(QPaintEvent* event) {
    EnsureRendered();
    QPainter painter(this);
    const QRegion frameArea = QRegion(rect()) - QRegion(layout_.curve);
    const QRegion framePainted = event->region() & frameArea;
    if (!framePainted.isEmpty()) {
        painter.save();
        painter.setClipRegion(framePainted);
        PaintFrame(painter);
        painter.restore();
        // The frame on screen is the current one once all of it that can be seen has been painted (a
        // part scrolled out of sight is painted, as it is now, when it comes back).
        if (((frameArea & visibleRegion()) - framePainted).isEmpty()) {
            frameDirty_ = false;
            framePaintedSize_ = size();
        }
    }
    painter.translate(layout_.curve.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), layout_.curve.size()));
    PaintCurveLayer(painter);
}

}  // namespace korvade
