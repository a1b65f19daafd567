#pragma once
#include <functional>

#include "ui/dialogs/QuestionDialog.h"

namespace korvade {

// Guards the return of the unit to its factory settings: "Really reset to Factory Default?" with OK
// and Cancel, and no system buttons.
class FactoryDialog : public QuestionDialog {
  public:
    explicit FactoryDialog(QWidget* parent = nullptr);

    // Shows the question; OK closes it and runs `reset`, Cancel only closes.
    void Ask(std::function<void()> reset);
};

}  // namespace korvade
