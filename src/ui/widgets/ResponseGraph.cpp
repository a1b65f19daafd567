#include "ui/widgets/ResponseGraph.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "response/FrequencyGrid.h"

namespace korvade {

ResponseGraph::ResponseGraph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    labelFont_ = font();
    labelFont_.setPointSize(8);
    resize(1070, 255);
}

// ---------------------------------------------------------------------------------------------
// Curves

void ResponseGraph::SetCurve(const double* y, int count, int id, const QColor& colour) {
    if (!y || count < 0) return;
    auto it = std::find_if(curves_.begin(), curves_.end(), [id](const PlotCurve& c) { return c.id == id; });
    if (it != curves_.end()) {
        it->y.assign(y, y + count);
        CurvesChanged(static_cast<int>(it - curves_.begin()), false);
        return;
    }
    curves_.insert(curves_.begin(), PlotCurve{std::vector<double>(y, y + count), colour, id});
    CurvesChanged(0, true);
}

void ResponseGraph::RemoveCurve(int id) {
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
    curvesDirtyFrom_ = std::min(curvesDirtyFrom_, index);
    curvesDirtyTo_ = shifted ? INT_MAX : std::max(curvesDirtyTo_, index);
}

void ResponseGraph::AllCurvesChanged() {
    curvesDirtyFrom_ = 0;
    curvesDirtyTo_ = INT_MAX;
}

void ResponseGraph::SetLevelAxis(int gridLines, const QString& unit, double labelScale) {
    levelAxis_ = LevelAxis{std::max(gridLines, 0), unit, labelScale};
    LayoutChanged();
}

QPoint ResponseGraph::MarkerPosition(int slot) const {
    return overlays_.MarkerPosition(slot, Mapping());
}

// ---------------------------------------------------------------------------------------------
// Showing

void ResponseGraph::RepaintCurves() {
    EnsureLayout();
    const bool onlyCurveLayer = !frameDirty_ && framePaintedSize_ == size();
    if (onlyCurveLayer) {
        update(layout_.curve);
    } else {
        update();
    }
}

const QImage& ResponseGraph::CurveLayer() {
    EnsureRendered();
    screen_ = QImage(layout_.curve.size(), QImage::Format_RGB32);
    QPainter painter(&screen_);
    PaintCurveLayer(painter);
    return screen_;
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

QPoint ResponseGraph::CurveOrigin() const {
    return CurveRect().topLeft();
}

QRect ResponseGraph::CurveRect() const {
    EnsureLayout();
    return layout_.curve;
}

PlotMapping ResponseGraph::Mapping() const {
    EnsureLayout();
    return GraphMapping(layout_);
}

void ResponseGraph::EnsureLayout() const {
    if (!layoutDirty_ && layout_.size == size()) return;
    layout_ = LayOutGraph(size(), labelFont_);
    layoutDirty_ = false;
}

void ResponseGraph::LayoutChanged() {
    layoutDirty_ = true;
    frameDirty_ = true;
    backgroundDirty_ = true;
    AllCurvesChanged();
    update();
}

std::vector<PlacedLabel> ResponseGraph::XLabels() const {
    EnsureLayout();
    return PlaceXLabels(layout_, labelFont_);
}

std::vector<PlacedLabel> ResponseGraph::YLabels() const {
    EnsureLayout();
    return PlaceYLabels(layout_, labelFont_, levelAxis_);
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
// Mouse: reported, nothing else.

void ResponseGraph::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

// ---------------------------------------------------------------------------------------------
// The layers. Each is redrawn only when something it shows has changed: the frame (labels), the
// background of the curve layer (grid, axis), the curves (from the first changed one in drawing
// order, over a kept image of those before it) and the overlays.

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
    overlays_.Paint(painter, Mapping(), labelFont_);
}

void ResponseGraph::RenderBackground(QImage& image) const {
    QPainter painter(&image);
    PaintGraphBackground(painter, Mapping(), levelAxis_.gridLines);
}

void ResponseGraph::DrawCurve(QPainter& painter, const PlotCurve& curve) const {
    PaintGraphCurve(painter, Mapping(), curve.y, curve.colour);
}

void ResponseGraph::paintEvent(QPaintEvent* event) {
    EnsureRendered();
    QPainter painter(this);
    const QRegion frameArea = QRegion(rect()) - QRegion(layout_.curve);
    const QRegion framePainted = event->region() & frameArea;
    if (!framePainted.isEmpty()) {
        painter.save();
        painter.setClipRegion(framePainted);
        // Painted straight onto the control: it changes seldom and covers little, and an image of
        // the whole control cost a fill of a megabyte or more per graph at every start.
        PaintGraphFrame(painter, layout_, labelFont_, levelAxis_);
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
