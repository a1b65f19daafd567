#pragma once
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace korvade {

class SegmentMeter;

// A level meter with its scale: optionally a limit lamp on top, the segment meter below it and a
// mark beside every segment, kept centred on its segment whatever height the column gets (the
// column paints the marks itself: a label widget for each was most of a meter's cost). A
// growing column takes the height it is given: the meter takes eight ninths of the growth and the
// lamp one ninth, so the scale stays aligned with the bar.
class MeterColumn : public QWidget {
  public:
    struct Design {
        int firstNum, secondNum, thirdNum;  // segments of the red, yellow and green bands
        int max;
        int meterHeight;  // at the window's design size
        int lampHeight;   // 0: no limit lamp
        bool grows;
    };

    MeterColumn(const Design& design, const QStringList& scale, QWidget* parent = nullptr);

    SegmentMeter* Level() const { return level_; }
    SegmentMeter* Limit() const { return limit_; }
    struct Mark {
        QString text;
        QRect rect;  // in the column; the text is left-aligned and centred vertically in it
    };
    // The scale's marks from the top; with a lamp the first one is the lamp's "Limit".
    const std::vector<Mark>& ScaleMarks() const { return marks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Place();

    Design design_;
    SegmentMeter* level_;
    SegmentMeter* limit_ = nullptr;
    std::vector<Mark> marks_;
};

}  // namespace korvade
