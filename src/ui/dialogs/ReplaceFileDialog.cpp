#include "ui/dialogs/ReplaceFileDialog.h"

#include <QFileInfo>

#include "ui/app/UiText.h"

namespace korvade {

ReplaceFileDialog::ReplaceFileDialog(QWidget* parent)
    : QuestionDialog({QStringLiteral("fmReplaceFile"), QStringLiteral("lbMessage"), QStringLiteral("btnOK"),
                      QStringLiteral("bnCancel")},
                     320, parent) {}

void ReplaceFileDialog::Ask(const QString& path, std::function<void()> replace) {
    QString name = QFileInfo(path).fileName();
    OpenThen(std::move(replace), Text("SID_INFO_TITLE"),
             OwnText("%1 already exists.\nDo you want to replace it?", "%1 ist bereits vorhanden.\nSoll die Datei ersetzt werden?")
                 .arg(name),
             Text("SID_EXIT_OK"), Text("SID_EXIT_CANCEL"));
}

}  // namespace korvade
