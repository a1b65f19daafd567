#pragma once
#include <QDialog>

namespace korvade {

// The scan dialog: progress of the search for a unit, its status line and counter, and the
// buttons to scan again, set the unit's address, or work without a unit.
class TfmNetwork : public QDialog {
  public:
    explicit TfmNetwork(QWidget* parent = nullptr);
};

}  // namespace korvade
