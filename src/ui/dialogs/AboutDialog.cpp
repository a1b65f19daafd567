/*
 * Builds a small modal box once, with three fixed English lines and an OK button. ShowAbout then
 * sets only the window title, so that the title follows the language in use at each opening.
 */
#include "ui/dialogs/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/ProductInfo.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAbout"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto addLine = [this, layout](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        layout->addWidget(label);
    };
    addLine("lbProductName", QStringLiteral("Product Name : %1").arg(QLatin1String(kProductName)));
    addLine("lbVersion", QStringLiteral("Version : %1").arg(QLatin1String(kProductVersion)));
    addLine("lbRelease", QStringLiteral("Release : %1").arg(QLatin1String(kReleaseYear)));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = ButtonRow({ok});
    layout->addLayout(buttons);
}

void AboutDialog::ShowAbout() {
    setWindowTitle(Text("SID_ABOUT"));
    // Returns at once with the box still up, so the dialog must outlive the caller's function; a
    // dialog local to that function would vanish again.
    open();
}

}  // namespace korvade
