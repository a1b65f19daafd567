#pragma once
#include <functional>

#include "ui/dialogs/QuestionDialog.h"

namespace korvade {

// Asks before an output's seven EQ bands go back to their factory values.
class EqResetDialog : public QuestionDialog {
  public:
    explicit EqResetDialog(QWidget* parent = nullptr);

    // Shows the question; OK runs `reset`, Cancel only closes.
    void Ask(std::function<void()> reset);
};

}  // namespace korvade
