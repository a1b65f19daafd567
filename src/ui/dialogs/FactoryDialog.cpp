/*
 * Gives the shared question dialog its own object names, buttons included, and moves the callback
 * on into OpenThen.
 */
#include "ui/dialogs/FactoryDialog.h"

namespace korvade {

// CustomizeWindowHint turns off the default title bar hints, so only the title requested here is
// asked for.
FactoryDialog::FactoryDialog(QWidget* parent)
    : QuestionDialog({QStringLiteral("fmFactory"), QStringLiteral("lbMessage"), QStringLiteral("btnOK"),
                      QStringLiteral("bnCancel")},
                     260, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

void FactoryDialog::Ask(std::function<void()> reset) {
    OpenThen(std::move(reset), "SID_INFO_TITLE", "SID_FACTORY_DEFAULT", "SID_EXIT_OK", "SID_EXIT_CANCEL");
}

}  // namespace korvade
