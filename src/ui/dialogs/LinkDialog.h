#pragma once
#include <QDialog>
#include <array>

#include "model/PresetRecord.h"

class QAbstractButton;
class QButtonGroup;
class QPushButton;

namespace korvade {

// The link groups of the inputs and of the outputs, as two triangular grids: row k is channel k
// and holds one button per channel it may follow (the lower-numbered ones) and its own, which is
// down while it leads. A channel can follow only a channel that leads, so a row that becomes a
// follower takes the later rows that followed it back to leading, and their buttons for it are
// disabled until it leads again.
class LinkDialog : public QDialog {
    Q_OBJECT

  public:
    explicit LinkDialog(QWidget* parent = nullptr);

    // Shows the grids (modal, without blocking the caller); the changed mark is cleared.
    void ShowLinks();
    // Sets every row from the record's link masks.
    void SetFromRecord(const PresetRecord& record);
    // For all eight channels, the channel each follows (itself when it leads), as the grids stand.
    std::array<int, 8> Follow() const;
    // Whether a grid button was clicked since the dialog was shown.
    bool Changed() const { return changed_; }

  signals:
    // bnSet: the groups as the grids stand (see Follow).
    void SetRequested(const std::array<int, 8>& follow);

  private:
    QWidget* BuildGrid(int first, bool inputs);
    QAbstractButton* Button(int row, int column) const;
    // The action of a click on (row, column), also run for presses made by the dialog itself.
    void RowChosen(int row, int column);
    void Press(int row, int column);

    std::array<QButtonGroup*, 8> rows_{};  // one exclusive group per channel; id = column channel
    QPushButton* setButton_;
    QPushButton* exitButton_;
    bool changed_ = false;
};

}  // namespace korvade
