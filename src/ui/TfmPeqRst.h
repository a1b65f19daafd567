#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace korvade {

// Asks before an output's seven EQ bands go back to their factory values.
class TfmPeqRst : public QDialog {
  public:
    explicit TfmPeqRst(QWidget* parent = nullptr);

    // Shows the question; OK runs `reset`, Cancel only closes.
    void Ask(std::function<void()> reset);

  private:
    QLabel* lbMessage_;
    QPushButton* bOk_;
    QPushButton* bCancel_;
    std::function<void()> reset_;
};

}  // namespace korvade
