/*
 * Presents a finished text report and turns the user's choice into a signal. The widgets are built
 * once; each ShowReport call refills captions and text before opening, so one instance can serve
 * many imports. No file is read and no band is set here: that is left to whoever handles
 * ApplyRequested.
 */
#include "ui/dialogs/EqImportDialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

EqImportDialog::EqImportDialog(QWidget* parent)
    : QDialog(parent), title_(new QLabel(this)), report_(new QPlainTextEdit(this)), apply_(new QPushButton(this)),
      cancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmEqImport"));
    setWindowModality(Qt::WindowModal);
    title_->setObjectName(QStringLiteral("lblEqImport"));
    title_->setWordWrap(true);
    report_->setObjectName(QStringLiteral("memoEqReport"));
    report_->setReadOnly(true);
    // Without wrapping, and with the fixed-width font below, columns in the report stay aligned;
    // long lines scroll sideways.
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setMinimumSize(880, 180);
    apply_->setObjectName(QStringLiteral("btnApplyEq"));
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    apply_->setDefault(true);
    // The dialog closes before the signal goes out, so a directly connected slot runs with it
    // already hidden.
    connect(apply_, &QPushButton::clicked, this, [this] {
        accept();
        emit ApplyRequested();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = ButtonRow({apply_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(report_, 1);
    layout->addLayout(buttons);
}

void EqImportDialog::ShowReport(const QString& title, const QString& report, bool canApply) {
    setWindowTitle(Text("SID_IMPORT_IMPORT_EQ"));
    apply_->setText(Text("SID_FIT_APPLY"));
    cancel_->setText(Text("SID_CONN_CANCEL"));
    title_->setText(title);
    report_->setPlainText(report);
    // Set on each call, so a refused file does not leave Apply hidden for the next report.
    apply_->setVisible(canApply);
    open();
}

QString EqImportDialog::Report() const { return report_->toPlainText(); }

}  // namespace korvade
