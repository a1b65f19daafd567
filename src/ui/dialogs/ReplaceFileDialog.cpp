/*
 * Words the overwrite question for one file and leaves the buttons, the closing and the running of
 * the action to OpenThen.
 */
#include "ui/dialogs/ReplaceFileDialog.h"

#include <QFileInfo>

#include "ui/app/UiText.h"

namespace korvade {

ReplaceFileDialog::ReplaceFileDialog(QWidget* parent)
    : QuestionDialog({QStringLiteral("fmReplaceFile"), QStringLiteral("lbMessage"), QStringLiteral("btnOK"),
                      QStringLiteral("bnCancel")},
                     320, parent) {}

void ReplaceFileDialog::Ask(const QString& path, std::function<void()> replace) {
    // Just the last part of the path is shown: "songs/a.dat" reads as "a.dat". The path is taken
    // apart as text, without opening the file.
    QString name = QFileInfo(path).fileName();
    OpenThen(std::move(replace), Text("SID_INFO_TITLE"),
             Text("SID_REPLACE_ALREADY_EXISTS").arg(name) + QLatin1Char('\n') +
                 Text("SID_REPLACE_DO_YOU_WANT_REPLACE"),
             Text("SID_EXIT_OK"), Text("SID_EXIT_CANCEL"));
}

}  // namespace korvade
