#pragma once
#include <functional>

#include "ui/dialogs/QuestionDialog.h"

namespace korvade {

// Asks before a file that exists is replaced by a save.
class ReplaceFileDialog : public QuestionDialog {
  public:
    explicit ReplaceFileDialog(QWidget* parent = nullptr);

    // Shows the question for `path`; OK closes it and runs `replace`, Cancel only closes.
    void Ask(const QString& path, std::function<void()> replace);
};

}  // namespace korvade
