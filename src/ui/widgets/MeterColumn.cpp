/*
 * Stacks an optional lamp over a segment meter and paints the marks beside them. The constructor
 * creates the meters and the mark texts, Place works out all positions from the current height,
 * and paintEvent draws the marks where Place put them. The lamp's mark must stay first in marks_,
 * because Place hands out the rectangles in that order.
 */
#include "ui/widgets/MeterColumn.h"

#include <QPainter>

#include "ui/widgets/SegmentMeter.h"

namespace korvade {

namespace {
constexpr int kMeterWidth = 14;
constexpr int kGap = 4;
constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 12;
constexpr int kMarkPointSize = 8;
const QColor kMarkColour(0x40, 0x48, 0x50);
}  // namespace

MeterColumn::MeterColumn(const Design& design, const QStringList& scale, QWidget* parent)
    : QWidget(parent), design_(design) {
    if (design_.lampHeight > 0) {
        limit_ = new SegmentMeter(this);
        // The lamp is a meter with a single segment, so its positions are 0 for off and 1 for on.
        limit_->SetBands(0, 1, 0);
        limit_->SetMax(1);
        limit_->SetColors(1, QColor(155, 78, 0), QColor(255, 163, 70));
        marks_.push_back({QStringLiteral("Limit"), {}});
    }
    level_ = new SegmentMeter(this);
    level_->SetBands(design_.firstNum, design_.secondNum, design_.thirdNum);
    level_->SetMax(design_.max);
    for (const QString& text : scale) marks_.push_back({text.trimmed(), {}});
    setSizePolicy(QSizePolicy::Fixed, design_.grows ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    resize(sizeHint());
    // A hidden widget gets its resize event only when it is shown, so the first layout is done
    // directly.
    Place();
}

QSize MeterColumn::sizeHint() const {
    int lamp = design_.lampHeight > 0 ? design_.lampHeight + kGap : 0;
    return {kMeterWidth + 4 + kLabelWidth, lamp + design_.meterHeight};
}

void MeterColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

void MeterColumn::Place() {
    // With a lamp of 22 and a meter of 179 the design height is 205. At 295 the extra is 90: the
    // lamp becomes 32, the meter 259, and the gap stays 4.
    int extra = design_.grows ? std::max(0, height() - sizeHint().height()) : 0;
    int lampHeight = design_.lampHeight > 0 ? design_.lampHeight + extra / 9 : 0;
    int top = 0;
    std::size_t label = 0;
    if (limit_) {
        limit_->setGeometry(0, 0, kMeterWidth, lampHeight);
        marks_[label++].rect = QRect(kMeterWidth + 4, lampHeight / 2 - kLabelHeight / 2, kLabelWidth, kLabelHeight);
        top = lampHeight + kGap;
    }
    level_->setGeometry(0, top, kMeterWidth, design_.meterHeight + extra * 8 / 9);
    for (int k = 0; label < marks_.size() && k < level_->SegmentCount(); ++k, ++label) {
        int centre = top + level_->SegmentTop(k) + level_->SegmentHeight() / 2;
        marks_[label].rect = QRect(kMeterWidth + 4, centre - kLabelHeight / 2, kLabelWidth, kLabelHeight);
    }
    // A mark past the last segment has no place.
    for (; label < marks_.size(); ++label) marks_[label].rect = QRect();
    update();
}

void MeterColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont small = font();
    small.setPointSize(kMarkPointSize);
    painter.setFont(small);
    painter.setPen(kMarkColour);
    for (const Mark& mark : marks_) {
        // Marks without a segment have an empty rectangle and are skipped.
        if (!mark.rect.isEmpty()) painter.drawText(mark.rect, Qt::AlignLeft | Qt::AlignVCenter, mark.text);
    }
}

}  // namespace korvade
