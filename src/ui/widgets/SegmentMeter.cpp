#include "ui/widgets/SegmentMeter.h"

#include <QPainter>
#include <cmath>

namespace korvade {

SegmentMeter::SegmentMeter(QWidget* parent)
    : QWidget(parent),
      segments_(SegmentCount(), max_, min_),
      unlit_{QColor(128, 0, 0), QColor(128, 128, 0), QColor(0, 128, 0)},
      lit_{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0)} {
    resize(14, 132);
}

void SegmentMeter::SetBands(int firstNum, int secondNum, int thirdNum) {
    firstNum_ = std::max(firstNum, 0);
    secondNum_ = std::max(secondNum, 0);
    thirdNum_ = std::max(thirdNum, 0);
    Rebuild();
}

void SegmentMeter::SetMax(int max) {
    max_ = max;
    Rebuild();
}

void SegmentMeter::SetMin(int min) {
    min_ = min;
    Rebuild();
}

void SegmentMeter::Rebuild() {
    int position = segments_.Position();
    segments_ = MeterSegments(SegmentCount(), max_, min_);
    // A fresh rule starts at 0 with nothing lit; the kept value is applied again so that it is
    // clamped to the new range and lit anew.
    if (position != 0) {
        segments_.SetPosition(position);
    } else if (min_ > 0) {
        segments_.SetPosition(min_);
    }
    update();
}

void SegmentMeter::SetPosition(int value) {
    int before = segments_.Lit();
    if (!segments_.SetPosition(value)) return;
    if (segments_.Lit() != before) update();
}

void SegmentMeter::SetColors(int band, const QColor& unlit, const QColor& lit) {
    unlit_[Band(band)] = unlit;
    lit_[Band(band)] = lit;
    update();
}

QColor SegmentMeter::SegmentColor(int k) const {
    int band = k < firstNum_ ? 0 : k < firstNum_ + secondNum_ ? 1 : 2;
    bool isLit = k >= SegmentCount() - segments_.Lit();
    return isLit ? lit_[band] : unlit_[band];
}

int SegmentMeter::SegmentTop(int k) const {
    int n = SegmentCount();
    if (n == 0) return 0;
    return static_cast<int>(std::trunc(static_cast<double>(height()) / n * k)) - 1;
}

int SegmentMeter::SegmentHeight() const {
    int n = SegmentCount();
    return n == 0 ? 0 : height() / n + 2;
}

void SegmentMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Neighbouring segments overlap a little; their black outlines separate them.
    painter.setPen(Qt::black);
    int segmentHeight = SegmentHeight();
    for (int k = 0; k < SegmentCount(); ++k) {
        painter.setBrush(SegmentColor(k));
        painter.drawRect(1, SegmentTop(k), width() - 3, segmentHeight - 1);
    }
    // Lowered inner bevel: dark on the top and left, light on the bottom and right.
    int right = width() - 1;
    int bottom = height() - 1;
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(Qt::white);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

}  // namespace korvade
