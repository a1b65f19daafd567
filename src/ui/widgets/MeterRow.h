#pragma once
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/widgets/MeterColumn.h"

class QLabel;

namespace korvade {

// Four channels' level meters, each with the channel's name above it, and after a gap a fifth meter
// that repeats the selected channel under a bold head. The row grows with the window: every column
// takes the whole growth, so the lowest marks of all bars stay on one line and every scale stays on
// its bar. A column without a limit lamp moves its top down by a ninth of the growth, as a lamp
// would have taken it. How much taller than its design the window is, `growth` tells.
class MeterRow : public QWidget {
  public:
    struct Names {
        const char* level;          // role of the channels' bars, named and tagged per channel
        const char* limit;          // role of their limit lamps; nullptr without lamps
        const char* selectedLevel;  // object names of the fifth column's bar, lamp and head
        const char* selectedLimit;
        const char* selectedHead;
    };

    MeterRow(const MeterColumn::Design& design, const QStringList& scale, int firstChannel, const Names& names,
             std::function<int()> growth, QWidget* parent = nullptr);

    // Columns 0..3 are the channels firstChannel.., column 4 the selected channel's.
    MeterColumn* Meter(std::size_t column) const { return meters_.at(column); }
    QLabel* SelectedHead() const { return heads_[4]; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Place();

    std::array<MeterColumn*, 5> meters_{};
    std::array<QLabel*, 5> heads_{};
    std::function<int()> growth_;
    bool topMoves_;
};

}  // namespace korvade
