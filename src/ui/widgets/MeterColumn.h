#pragma once
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

namespace korvade {

class SegmentMeter;

// A level meter with its scale: optionally a limit lamp on top, the segment meter below it and a
// label beside every segment, kept centred on its segment whatever height the column gets. A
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
    // The scale labels from the top; with a lamp the first one is the lamp's "Limit".
    const std::vector<QLabel*>& ScaleLabels() const { return labels_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Place();

    Design design_;
    SegmentMeter* level_;
    SegmentMeter* limit_ = nullptr;
    std::vector<QLabel*> labels_;
};

}  // namespace korvade
