/*
 * Keeps the answer to the exit question in a flag and signals a confirmed one.
 */
#include "ui/dialogs/ExitDialog.h"

#include <QPushButton>

namespace korvade {

ExitDialog::ExitDialog(QWidget* parent) : QuestionDialog({QStringLiteral("fmExit"), QStringLiteral("lbQuestion")}, 220, parent) {
    // The flag is set first, so a slot on Confirmed already reads ExitConfirmed() as true.
    connect(OkButton(), &QPushButton::clicked, this, [this] {
        exitConfirmed_ = true;
        accept();
        emit Confirmed();
    });
    connect(CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    // Escape also ends in rejected, so it clears the flag just as Cancel does.
    connect(this, &QDialog::rejected, this, [this] { exitConfirmed_ = false; });
}

void ExitDialog::Ask() { Open("SID_INFO_TITLE", "SID_EXIT_QUIT", "SID_EXIT_OK", "SID_EXIT_CANCEL"); }

}  // namespace korvade
