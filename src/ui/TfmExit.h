#pragma once
#include <functional>

#include "ui/QuestionDialog.h"

namespace korvade {

// The exit confirmation: "Really quit?" with OK and Cancel. OK sets the confirmation and calls
// onConfirmed (the main window then closes); Cancel clears it.
class TfmExit : public QuestionDialog {
  public:
    explicit TfmExit(QWidget* parent = nullptr);

    // Shows the question in the current language (modal, without blocking the caller).
    void Ask();
    bool ExitConfirmed() const { return exitConfirmed_; }

    std::function<void()> onConfirmed;

  private:
    bool exitConfirmed_ = false;
};

}  // namespace korvade
