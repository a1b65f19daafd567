#pragma once
#include "ui/dialogs/QuestionDialog.h"

namespace korvade {

// The exit confirmation: "Really quit?" with OK and Cancel. OK sets the confirmation and announces
// Confirmed (the main window then closes); Cancel clears it.
class ExitDialog : public QuestionDialog {
    Q_OBJECT

  public:
    explicit ExitDialog(QWidget* parent = nullptr);

    // Shows the question in the current language (modal, without blocking the caller).
    void Ask();
    bool ExitConfirmed() const { return exitConfirmed_; }

  signals:
    void Confirmed();

  private:
    bool exitConfirmed_ = false;
};

}  // namespace korvade
