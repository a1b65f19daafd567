#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace korvade {

// The exit confirmation: "Really quit?" with OK and Cancel. OK sets the confirmation and calls
// onConfirmed (the main window then closes); Cancel clears it.
class TfmExit : public QDialog {
  public:
    explicit TfmExit(QWidget* parent = nullptr);

    // Shows the question in the current language (modal, without blocking the caller).
    void Ask();
    bool ExitConfirmed() const { return exitConfirmed_; }

    std::function<void()> onConfirmed;

  private:
    QLabel* lbQuestion_;
    QPushButton* bOk_;
    QPushButton* bCancel_;
    bool exitConfirmed_ = false;
};

}  // namespace korvade
