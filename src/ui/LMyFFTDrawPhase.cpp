/*
 * Holds the curves, markers and axis settings of a plot widget, turns them into pixel geometry and
 * records which picture layers are stale. A curve enters through FFTDraw and StoreCurve, and
 * CurvesChanged then rescales automatic axes and widens the range of stale curves. Changes of
 * range or size go through RangesChanged or LayoutChanged, which mark the whole picture. The
 * layout is worked out on demand, as the geometry getters call EnsureLayout first. Storing a curve
 * requests a paint only if autoscaling alters a range while autoRedraw_ is on; otherwise the
 * caller follows with UpdateCurvePage or Redraw.
 */
#include "ui/LMyFFTDrawPhase.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvade {

namespace {

constexpr int kTopMarginWithoutTitle = 10;
constexpr int kRightMargin = 10;
constexpr int kYLabelMarginReduction = 26;

}  // namespace

LMyFFTDrawPhase::LMyFFTDrawPhase(QWidget* parent) : QWidget(parent) {
    // Qt then no longer clears the widget before a paint, so the painting has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt delivers move events only while a button is held, and mouseX_ and
    // mouseY_ would go stale in between.
    setMouseTracking(true);
    QFont base = font();
    base.setPointSize(8);
    plotTitleFont_ = {base, QColor(0, 255, 0)};
    axisTitleFont_ = {base, QColor(0, 255, 0)};
    axisLabelFont_ = {base, QColor(255, 255, 0)};
    mouseCoordFont_ = {base, QColor(0, 255, 0)};
    overlay_.fontName = base.family();
    resize(500, 250);
}

void LMyFFTDrawPhase::ApplyGraphSettings(int width, int height) {
    // The x limits are grid positions as FrequencyPosition returns them, not hertz. Autoscaling is
    // switched off below so that stored curves cannot replace them.
    xMin_ = 966.0;
    xMax_ = 3840.0;
    xAutoScale_ = false;
    yAutoScale_ = false;
    sampleRate_ = TSampleRate::n96000;
    axisLabelFont_.colour = QColor(180, 180, 180);  // the system's active-border grey
    resize(width, height);
    // Needed besides resize, which changes nothing when the widget already has this size.
    LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Curves

void LMyFFTDrawPhase::FFTDraw(const double* y, int count, int id, const QColor& colour, int style) {
    // An empty x vector means that each point's index serves as its x value.
    StoreCurve({}, y, count, id, colour, style);
}

void LMyFFTDrawPhase::FFTDraw(const double* x, const double* y, int count, int id, const QColor& colour, int style) {
    // The check must precede the copy, which reads count values from x.
    if (!x || count < 0) return;
    StoreCurve(std::vector<double>(x, x + count), y, count, id, colour, style);
}

void LMyFFTDrawPhase::FFTDraw(double firstX, double lastX, const double* y, int count, int id, const QColor& colour,
                              int style) {
    if (count < 0) return;
    std::vector<double> x(static_cast<std::size_t>(count));
    // Dividing by count - 1 puts the last point on lastX: five points from 0 to 10 get a step of
    // 2.5. A single point avoids the division by zero and lies on firstX.
    const double step = count > 1 ? (lastX - firstX) / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i) x[static_cast<std::size_t>(i)] = firstX + i * step;
    StoreCurve(std::move(x), y, count, id, colour, style);
}

void LMyFFTDrawPhase::StoreCurve(std::vector<double> x, const double* y, int count, int id, const QColor& colour,
                                 int style) {
    if (!y || count < 0) return;
    // An id already stored receives new points but keeps its colour, style and place; RemovePlot
    // must come first for a new colour to take effect.
    auto it = std::find_if(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
    if (it != curves_.end()) {
        it->x = std::move(x);
        it->y.assign(y, y + count);
        // No other curve has moved, so just this index becomes stale.
        CurvesChanged(static_cast<int>(it - curves_.begin()), false);
        return;
    }
    curves_.insert(curves_.begin(), PlotCurve{std::move(x), std::vector<double>(y, y + count), colour, style, id});
    // Inserting at the front moves every other curve up by one index, so all of them count as
    // stale.
    CurvesChanged(0, true);
}

void LMyFFTDrawPhase::RemovePlot(int id) {
    auto it = std::find_if(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
    if (it == curves_.end()) return;
    // Taken before the erase, which invalidates the iterator.
    const int index = static_cast<int>(it - curves_.begin());
    curves_.erase(it);
    // The curves behind the removed one move down, so everything from this index on is stale.
    CurvesChanged(index, true);
}

bool LMyFFTDrawPhase::HasCurve(int id) const {
    return std::any_of(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
}

QColor LMyFFTDrawPhase::CurveColour(int id) const {
    for (const PlotCurve& c : curves_) {
        if (c.id == id) return c.colour;
    }
    // An unknown id yields an invalid QColor, which isValid() tells from a real one.
    return {};
}

std::vector<double> LMyFFTDrawPhase::CurveValues(int id) const {
    for (const PlotCurve& c : curves_) {
        if (c.id == id) return c.y;
    }
    // An unknown id looks like a curve stored with no points; HasCurve tells them apart.
    return {};
}

// The order is that of storage, with the curve added last in front.
std::vector<int> LMyFFTDrawPhase::CurveIds() const {
    std::vector<int> ids;
    for (const PlotCurve& c : curves_) ids.push_back(c.id);
    return ids;
}

void LMyFFTDrawPhase::CurvesChanged(int index, bool shifted) {
    AutoScale();
    // Widens the pending range instead of replacing it: with 2..2 pending, a change at 4 leaves
    // 2..4.
    curvesDirtyFrom_ = std::min(curvesDirtyFrom_, index);
    curvesDirtyTo_ = shifted ? INT_MAX : std::max(curvesDirtyTo_, index);
}

void LMyFFTDrawPhase::AllCurvesChanged() {
    curvesDirtyFrom_ = 0;
    curvesDirtyTo_ = INT_MAX;
}

void LMyFFTDrawPhase::AutoScale() {
    if ((!xAutoScale_ && !yAutoScale_) || curves_.empty()) return;
    // The limits start inverted, so the first finite value replaces both. Infinite and NaN values
    // are skipped below.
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
        // Still inverted means that no finite value was found; the axis then keeps its range.
        if (!(lo <= hi)) return;
        // A flat curve would give a range of zero width: values all at 3 become 3..4, or 3..30 on
        // a log axis.
        if (hi == lo) hi = (log && lo > 0) ? lo * 10 : lo + 1;
        changed = changed || mn != lo || mx != hi;
        mn = lo;
        mx = hi;
    };
    if (xAutoScale_) apply(xLo, xHi, xMin_, xMax_, xFormat_ == TMyAxisFormat::Log);
    if (yAutoScale_) apply(yLo, yHi, yMin_, yMax_, yFormat_ == TMyAxisFormat::Log);
    // New points within the same extent leave the layers alone, so only their own curve is drawn
    // again.
    if (changed) RangesChanged();
}

// ---------------------------------------------------------------------------------------------
// Showing

void LMyFFTDrawPhase::UpdateCurvePage() {
    EnsureLayout();
    // With the frame current and of the right size, repainting the curve rectangle is enough;
    // otherwise the whole widget is requested.
    const bool onlyCurveLayer = !frameDirty_ && frame_.size() == size();
    if (onlyCurveLayer) {
        update(layout_.curve);
    } else {
        update();
    }
}

void LMyFFTDrawPhase::Redraw() {
    // Marks every layer stale and calls EnsureRendered at once instead of leaving that to the next
    // paint.
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    EnsureRendered();
    update();
}

void LMyFFTDrawPhase::RedrawScreen() {
    // Requests a paint without marking anything stale.
    update();
}

const QImage& LMyFFTDrawPhase::CurveLayer() {
    EnsureRendered();
    // The returned reference names this member, which the next call replaces; copy the image to
    // keep it.
    screen_ = QImage(layout_.curve.size(), QImage::Format_RGB32);
    QPainter painter(&screen_);
    PaintCurveLayer(painter);
    return screen_;
}

// ---------------------------------------------------------------------------------------------
// Markers and read-outs

void LMyFFTDrawPhase::DrawBlock(double y, double x, const QColor& colour, int slot, bool hidden, int style) {
    // Slots outside the range are ignored. Note that y comes before x in the parameter list.
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[static_cast<std::size_t>(slot)];
    b.x = x;
    b.y = y;
    b.colour = colour;
    b.hidden = hidden;
    b.style = style;
    PlaceBlock(b);
}

void LMyFFTDrawPhase::SetBlockParameter(int slot, double frequency, double gain, double q, double kind) {
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[static_cast<std::size_t>(slot)];
    // These values feed the read-out only; the marker's place comes from DrawBlock.
    b.frequency = frequency;
    b.gain = gain;
    b.q = q;
    b.kind = kind;
}

QPoint LMyFFTDrawPhase::GetBlockPos(int slot) const {
    if (slot < 0 || slot >= kBlockCount) return {};
    // A pending layout moves the markers, so it has to run before the position is read. The result
    // is relative to the curve area; add CurveOrigin for widget coordinates.
    EnsureLayout();
    return blocks_[static_cast<std::size_t>(slot)].screen;
}

void LMyFFTDrawPhase::SetBlockPosition(int x, int y, int slot) {
    if (slot < 0 || slot >= kBlockCount) return;
    EnsureLayout();  // a pending layout would overwrite the position
    const Block& b = blocks_[static_cast<std::size_t>(slot)];
    // Only the pixel position changes. The plot values x and y stay, so the next change of range
    // or layout puts the marker back where they say.
    b.screenX = x;
    b.screenY = y;
    b.screen = QPoint(x, y);
}

std::vector<ReadoutLine> LMyFFTDrawPhase::BlockReadoutLines(int slot) const {
    if (slot < 0 || slot >= kBlockCount) return {};
    const Block& b = blocks_[static_cast<std::size_t>(slot)];
    // Markers of any other style have no read-out.
    if (b.style != 1) return {};
    return ReadoutLines(ReadoutKindOfSection(b.kind), b.gain, b.frequency, b.q);
}

// Works on a const block because the const EnsureLayout calls it too; the screen fields it writes
// are mutable.
void LMyFFTDrawPhase::PlaceBlock(const Block& b) const {
    const PlotMapping m = Mapping();
    b.screenX = m.ScreenX(b.x);
    b.screenY = m.ScreenY(b.y);
    b.screen = QPoint(RoundToPixel(b.screenX), RoundToPixel(b.screenY));
}

void LMyFFTDrawPhase::DrawParam(ReadoutKind kind, double gain, double x, double frequency, double q,
                                const QColor& colour) {
    // Stores the values without requesting a paint; the caller does that.
    paramKind_ = kind;
    paramGain_ = gain;
    paramX_ = x;
    paramFrequency_ = frequency;
    paramQ_ = q;
    paramColour_ = colour;
}

void LMyFFTDrawPhase::DrawCurveFill(response::SectionKind kind, const double* values, int count) {
    fillKind_ = kind;
    if (values && count > 0) {
        fillValues_.assign(values, values + count);
    } else {
        // Null or an empty count removes the earlier fill values.
        fillValues_.clear();
    }
}

void LMyFFTDrawPhase::SetCurveDisplay(bool on) {
    curveDisplay_ = on;
}

void LMyFFTDrawPhase::SetParameterDisplay(bool on) {
    parameterDisplay_ = on;
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, const QColor& colour, const QString& fontName,
                                const QString& text) {
    overlay_ = {x, y, size, colour, fontName, text};
}

// ---------------------------------------------------------------------------------------------
// Geometry and layout

int LMyFFTDrawPhase::GetPlotWidth() const {
    EnsureLayout();
    return layout_.curve.width();
}

int LMyFFTDrawPhase::GetPlotHeight() const {
    EnsureLayout();
    return layout_.curve.height();
}

// Screen coordinates in these four conversions count from the top left corner of the curve area,
// not of the widget.
double LMyFFTDrawPhase::ScreenX(double x) const {
    return Mapping().ScreenX(x);
}
double LMyFFTDrawPhase::ScreenY(double y) const {
    return Mapping().ScreenY(y);
}
double LMyFFTDrawPhase::PlotX(double px) const {
    return Mapping().PlotX(px);
}
double LMyFFTDrawPhase::PlotY(double py) const {
    return Mapping().PlotY(py);
}

QPoint LMyFFTDrawPhase::CurveOrigin() const {
    return CurveRect().topLeft();
}

QRect LMyFFTDrawPhase::CurveRect() const {
    EnsureLayout();
    return layout_.curve;
}

PlotMapping LMyFFTDrawPhase::Mapping() const {
    EnsureLayout();
    // Built afresh on every call, so a changed range or format needs no cached mapping to be
    // renewed.
    PlotMapping m;
    m.width = layout_.curve.width();
    m.height = layout_.curve.height();
    m.xMin = xMin_;
    m.xMax = xMax_;
    m.yMin = yMin_;
    m.yMax = yMax_;
    m.xLog = xFormat_ == TMyAxisFormat::Log;
    m.yLog = yFormat_ == TMyAxisFormat::Log;
    return m;
}

int LMyFFTDrawPhase::GridLength() const {
    // Each step of fftNumber_ doubles the length: 0 gives 256, 3 gives 2048.
    return 256 << static_cast<int>(fftNumber_);
}

double LMyFFTDrawPhase::NyquistHz() const {
    // The enumerator's number counts in steps of 24 kHz: value 1 gives 48000.
    return (static_cast<int>(sampleRate_) + 1) * 24000.0;
}

double LMyFFTDrawPhase::FrequencyPosition(double hz) const {
    // Spreads frequency logarithmically over the grid, 1 Hz at 0 and the Nyquist frequency at
    // GridLength. With 2048 points and 48000 Hz, 1000 Hz falls at about 1312. hz must be above
    // zero.
    return GridLength() * std::log10(hz) / std::log10(NyquistHz());
}

// Margins follow the fonts: the x labels take 1.2 text heights at the bottom, the y labels the width
// of the widest number the axis could print less 26 pixels, each visible title twice its text height.
// Bands that leave no room for the curves are switched off for this size.
void LMyFFTDrawPhase::EnsureLayout() const {
    // Comparing the size catches a resize that did not pass through LayoutChanged.
    if (!layoutDirty_ && layout_.size == size()) return;
    const int wc = width();
    const int hc = height();
    const QFontMetrics labelMetrics(axisLabelFont_.font);
    const QFontMetrics titleMetrics(axisTitleFont_.font);
    const QFontMetrics plotTitleMetrics(plotTitleFont_.font);

    int widestNumber = 0;
    const int precision = std::max(yLabelPrecision_, xLabelPrecision_);
    const int digits = std::max(yLabelDigits_, xLabelDigits_);
    // Pi has enough nonzero digits to fill the precision, and the 201 powers of ten cover fixed as
    // well as exponent notation.
    for (int i = -100; i <= 100; ++i) {
        const QString text = FormatGeneral(std::numbers::pi * std::pow(10.0, i), precision, digits);
        widestNumber = std::max(widestNumber, labelMetrics.horizontalAdvance(text));
    }

    Layout l;
    l.size = size();
    l.xLabelsOn = showXLabel_;
    l.yLabelsOn = showYLabel_;
    l.titlesOn = true;
    int left = 0, top = 0, labelBand = 0, xTitleBand = 0, yTitleBand = 0, w = 0, h = 0;
    // Too little height drops the x labels and titles, too little width the y labels. Each can
    // happen once, and the third pass computes the bands with what is left.
    for (int attempt = 0; attempt < 3; ++attempt) {
        labelBand = l.xLabelsOn ? static_cast<int>(std::ceil(1.2 * labelMetrics.height())) : 0;
        xTitleBand = l.titlesOn && showXTitle_ ? 2 * titleMetrics.height() : 0;
        yTitleBand = l.titlesOn && showYTitle_ ? 2 * titleMetrics.height() : 0;
        top = l.titlesOn && showPlotTitle_ ? 2 * plotTitleMetrics.height() : kTopMarginWithoutTitle;
        // A widest number of 60 pixels gives a band of 34, one of 20 pixels gives none.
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
    // Even a tiny widget keeps a curve area of 1 by 1, so CurveLayer never asks for an image of
    // zero size.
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
    // Must come after layout_ and layoutDirty_ are set: PlaceBlock uses Mapping, which calls
    // EnsureLayout again and would otherwise recurse without end.
    for (const Block& b : blocks_) PlaceBlock(b);
}

void LMyFFTDrawPhase::LayoutChanged() {
    layoutDirty_ = true;
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    // Requested whatever autoRedraw_ says, unlike in AppearanceChanged.
    update();
}

void LMyFFTDrawPhase::RangesChanged() {
    // Markers keep plot values, so their pixels must be worked out anew for the new range.
    for (const Block& b : blocks_) PlaceBlock(b);
    AppearanceChanged();
}

// The layers follow at the next paint; with AutoRedraw on that paint is asked for now.
void LMyFFTDrawPhase::AppearanceChanged() {
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    if (autoRedraw_) update();
}

std::vector<PlacedLabel> LMyFFTDrawPhase::XLabels() const {
    EnsureLayout();
    std::vector<PlacedLabel> placed;
    // The layout may have dropped the labels for lack of height even though showXLabel_ is set.
    if (!layout_.xLabelsOn) return placed;
    const QFontMetrics fm(axisLabelFont_.font);
    const PlotMapping m = Mapping();
    for (const XAxisLabelText& label : XAxisLabelTexts(width(), xLabelPrecision_, xLabelDigits_)) {
        const int w = fm.horizontalAdvance(label.text);
        // Goes from hertz to grid position to pixel, then adds the left edge because Mapping
        // starts at the curve area.
        const int centre = layout_.curve.left() + RoundToPixel(m.ScreenX(FrequencyPosition(label.hz)));
        placed.push_back({label.text, QRect(centre - w / 2, layout_.xLabels.top() + 1, w, fm.height())});
    }
    return placed;
}

std::vector<PlacedLabel> LMyFFTDrawPhase::YLabels() const {
    EnsureLayout();
    std::vector<PlacedLabel> placed;
    if (!layout_.yLabelsOn) return placed;
    const QFontMetrics fm(axisLabelFont_.font);
    const PlotMapping m = Mapping();
    YAxisLabelSettings settings{yMin_, yMax_, numHorzGrid_, yLabelScale_, yLabel_, yLabelPrecision_, yLabelDigits_};
    if (yFormat_ == TMyAxisFormat::Log) settings.numHorzGrid = 0;  // only the ends on a log axis
    // Labels are right-aligned, ending two pixels short of the curve area.
    const int right = layout_.yLabels.left() + layout_.yLabels.width() - 2;
    for (const YAxisLabelText& label : YAxisLabelTexts(settings)) {
        const int w = fm.horizontalAdvance(label.text);
        const int h = fm.height();
        // Any anchor other than Bottom or Centre leaves the label at the top edge. For a value at
        // pixel 200 and a text 12 high, Bottom gives 188 and Centre 194.
        int top = layout_.curve.top();
        if (label.anchor == YLabelAnchor::Bottom) top += RoundToPixel(m.ScreenY(label.value)) - h;
        if (label.anchor == YLabelAnchor::Centre) top += RoundToPixel(m.ScreenY(label.value)) - h / 2;
        placed.push_back({label.text, QRect(right - w, top, w, h)});
    }
    // Orders the labels from top to bottom; labels at equal height keep the order in which they
    // were produced.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedLabel& a, const PlacedLabel& b) { return a.rect.top() < b.rect.top(); });
    return placed;
}

QStringList LMyFFTDrawPhase::XLabelTexts() const {
    QStringList texts;
    for (const PlacedLabel& l : XLabels()) texts << l.text;
    return texts;
}

QStringList LMyFFTDrawPhase::YLabelTexts() const {
    QStringList texts;
    for (const PlacedLabel& l : YLabels()) texts << l.text;
    return texts;
}

// ---------------------------------------------------------------------------------------------
// Properties: each stores its value; with AutoRedraw on the layers are redrawn and shown.

void LMyFFTDrawPhase::SetAutoRedraw(bool on) {
    autoRedraw_ = on;
    // Shows changes that were stored while the switch was off.
    if (on) update();
}

void LMyFFTDrawPhase::SetXAxisFormat(TMyAxisFormat f) {
    xFormat_ = f;
    RangesChanged();
}
void LMyFFTDrawPhase::SetYAxisFormat(TMyAxisFormat f) {
    yFormat_ = f;
    RangesChanged();
}
void LMyFFTDrawPhase::SetXAutoScale(bool on) {
    xAutoScale_ = on;
    // Rescales at once when switched on; when switched off, the last range stays in place.
    AutoScale();
}
void LMyFFTDrawPhase::SetYAutoScale(bool on) {
    yAutoScale_ = on;
    AutoScale();
}

void LMyFFTDrawPhase::SetXYMinMax(double xMin, double xMax, double yMin, double yMax) {
    // Each minimum is written before its SetRange call, which compares the maximum against it.
    xMin_ = xMin;
    SetRange(xMax_, xMax, true);
    yMin_ = yMin;
    SetRange(yMax_, yMax, false);
}

// A maximum equal to its minimum becomes minimum + 1 (minimum x 10 on a log axis).
void LMyFFTDrawPhase::SetRange(double& field, double value, bool isX) {
    field = value;
    double& lo = isX ? xMin_ : yMin_;
    double& hi = isX ? xMax_ : yMax_;
    const bool log = (isX ? xFormat_ : yFormat_) == TMyAxisFormat::Log;
    // Also covers a field that is the minimum: setting it to 5 with the maximum at 5 moves the
    // maximum to 6.
    if (hi == lo) hi = log && lo > 0 ? lo * 10 : lo + 1;
    RangesChanged();
}

// ---------------------------------------------------------------------------------------------
// Mouse: reported, nothing else.

void LMyFFTDrawPhase::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void LMyFFTDrawPhase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint origin = CurveOrigin();
    // Stored before the signal, so a receiver can already read the plot values. The signal itself
    // carries widget pixels.
    mouseX_ = PlotX(p.x() - origin.x());
    mouseY_ = PlotY(p.y() - origin.y());
    emit MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void LMyFFTDrawPhase::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

}  // namespace korvade
