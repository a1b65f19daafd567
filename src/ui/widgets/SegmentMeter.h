#pragma once
#include <QColor>
#include <QWidget>

#include "model/Levels.h"

namespace korvade {

// A segment level meter: black panel with a lowered inner bevel and FirstNum + SecondNum + ThirdNum
// segments stacked top to bottom (top, middle and bottom band). The bottom segments light up with
// the position; each band has an unlit and a lit colour.
class SegmentMeter : public QWidget {
  public:
    explicit SegmentMeter(QWidget* parent = nullptr);

    void SetBands(int firstNum, int secondNum, int thirdNum);
    int FirstNum() const { return firstNum_; }
    int SecondNum() const { return secondNum_; }
    int ThirdNum() const { return thirdNum_; }
    int SegmentCount() const { return firstNum_ + secondNum_ + thirdNum_; }

    void SetMax(int max);
    void SetMin(int min);
    int Max() const { return max_; }
    int Min() const { return min_; }

    // Clamps to Min..Max and stores the value; repaints only when the lit count changes.
    void SetPosition(int value);
    int Position() const { return segments_.Position(); }
    // Lit segments, counted from the bottom.
    int Lit() const { return segments_.Lit(); }

    // Band colours: band 0 top, 1 middle, 2 bottom.
    void SetColors(int band, const QColor& unlit, const QColor& lit);
    QColor UnlitColor(int band) const { return unlit_[Band(band)]; }
    QColor LitColor(int band) const { return lit_[Band(band)]; }

    // The colour segment k (0 at the top) is drawn in now.
    QColor SegmentColor(int k) const;
    // Top edge and height of segment k for the current height.
    int SegmentTop(int k) const;
    int SegmentHeight() const;

    QSize sizeHint() const override { return {14, 132}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static int Band(int band) { return band < 0 ? 0 : band > 2 ? 2 : band; }
    void Rebuild();

    int firstNum_ = 1;
    int secondNum_ = 1;
    int thirdNum_ = 3;
    int max_ = 100;
    int min_ = 0;
    MeterSegments segments_;
    QColor unlit_[3];
    QColor lit_[3];
};

}  // namespace korvade
