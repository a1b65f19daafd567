/*
 * Lines up five meter columns with their heads and stretches them by the amount the growth
 * callback reports. The constructor fixes the row's width from the columns' size hints, and Place
 * repeats the same steps on each resize, so a change to the spacing must be made in both.
 */
#include "ui/widgets/MeterRow.h"

#include <QLabel>
#include <algorithm>
#include <utility>

#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/ObjectNames.h"
#include "ui/widgets/TextLook.h"

namespace korvade {

namespace {
constexpr int kHeadHeight = 16;
constexpr int kSpacing = 4;
constexpr int kSelectedGap = 14;
}  // namespace

MeterRow::MeterRow(const MeterColumn::Design& design, const QStringList& scale, int firstChannel, const Names& names,
                   std::function<int()> growth, QWidget* parent)
    : QWidget(parent), growth_(std::move(growth)), topMoves_(design.lampHeight == 0) {
    int width = 0;
    for (std::size_t k = 0; k < meters_.size(); ++k) {
        auto* meter = new MeterColumn(design, scale, this);
        auto* head = new QLabel(this);
        meters_[k] = meter;
        heads_[k] = head;
        if (k < 4) {
            int channel = firstChannel + static_cast<int>(k);
            Tagged(meter->Level(), names.level, channel);
            if (names.limit && meter->Limit()) Tagged(meter->Limit(), names.limit, channel);
            head->setText(ChannelSuffix(channel));
        } else {
            meter->Level()->setObjectName(QLatin1String(names.selectedLevel));
            if (names.selectedLimit && meter->Limit()) meter->Limit()->setObjectName(QLatin1String(names.selectedLimit));
            head->setObjectName(QLatin1String(names.selectedHead));
            SetBold(head);
            width += kSelectedGap;
        }
        width += meter->sizeHint().width() + kSpacing;
    }
    setFixedWidth(width);
    // All columns share a design, so the first one's height stands for the row.
    setMinimumHeight(kHeadHeight + kSpacing + meters_[0]->sizeHint().height());
}

void MeterRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

void MeterRow::Place() {
    // The callback must not be empty, as calling it would throw. A negative growth counts as 0.
    int growth = std::max(0, growth_());
    // For a growing design without a lamp and a growth of 90, the top moves from 20 to 30 and the
    // meter gains 80, so its bottom drops by 90, as it does with a lamp.
    int top = kHeadHeight + kSpacing + (topMoves_ ? growth / 9 : 0);
    int x = 0;
    for (std::size_t k = 0; k < meters_.size(); ++k) {
        if (k == 4) x += kSelectedGap;
        QSize size = meters_[k]->sizeHint();
        heads_[k]->setGeometry(x, 0, size.width(), kHeadHeight);
        meters_[k]->setGeometry(x, top, size.width(), size.height() + growth);
        x += size.width() + kSpacing;
    }
}

}  // namespace korvade
