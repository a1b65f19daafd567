#include "ui/dialogs/LockSetupDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Session.h"
#include "procedures/UnitProcedures.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/LockCodeField.h"

namespace korvade {

LockSetupDialog::LockSetupDialog(Session& session, const QString& offeredCode, QWidget* parent)
    : QDialog(parent),
      session_(session),
      offeredCode_(offeredCode),
      lblLockPassword_(new QLabel(this)),
      codeField_(new QLineEdit(this)),
      okButton_(new QPushButton(this)),
      exitButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmLockSetup"));
    setModal(true);
    lblLockPassword_->setObjectName(QStringLiteral("lblLockPassword"));
    codeField_->setObjectName(QStringLiteral("edName"));
    MakeLockCodeField(codeField_);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    exitButton_->setObjectName(QStringLiteral("btnExit"));
    // Enter in the field confirms through returnPressed; the buttons react to clicks only.
    okButton_->setAutoDefault(false);
    exitButton_->setAutoDefault(false);

    connect(codeField_, &QLineEdit::returnPressed, this, &LockSetupDialog::Confirm);
    connect(okButton_, &QPushButton::clicked, this, &LockSetupDialog::Confirm);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(exitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLockPassword_);
    layout->addWidget(codeField_);
    layout->addLayout(buttons);
    ApplyTexts();
}

void LockSetupDialog::ApplyTexts() {
    setWindowTitle(Text("SID_LOCK_TITLE"));
    lblLockPassword_->setText(Text("SID_LOCK_PASSWORD"));
    okButton_->setText(Text("SID_EXIT_OK"));
    exitButton_->setText(Text("SID_EXIT_CANCEL"));
}

void LockSetupDialog::ShowLock() {
    ApplyTexts();
    codeField_->setText(offeredCode_);
    open();
    raise();
    activateWindow();
    codeField_->setFocus();
    codeField_->selectAll();
}

void LockSetupDialog::Confirm() {
    if (!isVisible()) return;
    std::string code = codeField_->text().toStdString();
    accept();
    if (!LockUnit(session_, code)) session_.NotifyInformation("SID_INFO_CON_FIRST");
}

}  // namespace korvade
