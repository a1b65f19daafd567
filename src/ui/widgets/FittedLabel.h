#pragma once
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

namespace korvade {

// A one-line label that never cuts its text: a text wider than the label is drawn narrowed to fit,
// at its full height. Used for column titles spaced out with blanks, which a cut would shorten.
class FittedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    // The share of its natural width the text is drawn in (1 when it fits).
    double Narrowing() const {
        int natural = fontMetrics().horizontalAdvance(text());
        int room = contentsRect().width();
        return natural > room && natural > 0 ? static_cast<double>(room) / natural : 1.0;
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        double narrowing = Narrowing();
        if (narrowing >= 1.0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QRect area = contentsRect();
        painter.translate(area.left(), 0);
        painter.scale(narrowing, 1.0);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QRect(0, area.top(), fontMetrics().horizontalAdvance(text()), area.height()),
                         static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), text());
    }
};

}  // namespace korvade
