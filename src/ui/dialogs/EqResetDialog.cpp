/*
 * Binds the shared question dialog to its own object names and text ids; the callback is moved on
 * into OpenThen.
 */
#include "ui/dialogs/EqResetDialog.h"

namespace korvade {

EqResetDialog::EqResetDialog(QWidget* parent)
    : QuestionDialog({QStringLiteral("fmPeqRst"), QStringLiteral("lbMessage")}, 260, parent) {}

void EqResetDialog::Ask(std::function<void()> reset) {
    OpenThen(std::move(reset), "SID_PEQRST", "SID_PEQRST_RESET", "SID_PEQRST_OK", "SID_PEQRST_CANCEL");
}

}  // namespace korvade
