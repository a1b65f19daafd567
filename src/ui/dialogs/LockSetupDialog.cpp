/*
 * Collects a lock code typed twice and passes it to LockUnit. Each edit of either field
 * re-evaluates CodesAgree, which drives the OK button, and Confirm checks it again before anything
 * is sent. ShowLock starts every round afresh from the offered code with an empty second field.
 */
#include "ui/dialogs/LockSetupDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Session.h"
#include "procedures/UnitProcedures.h"
#include "ui/app/UiText.h"
#include "ui/widgets/LockCodeField.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

// The session is kept by reference and must outlive the dialog. The offered code is copied once,
// so a later change at the caller does not reach this window.
LockSetupDialog::LockSetupDialog(Session& session, const QString& offeredCode, QWidget* parent)
    : QDialog(parent),
      session_(session),
      offeredCode_(offeredCode),
      codeLabel_(new QLabel(this)),
      codeField_(new LockCodeField(CodeEcho::Clear, this)),
      againLabel_(new QLabel(this)),
      againField_(new LockCodeField(CodeEcho::Clear, this)),
      okButton_(new QPushButton(this)),
      exitButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmLockSetup"));
    setModal(true);
    codeLabel_->setObjectName(QStringLiteral("lblLockPassword"));
    codeField_->setObjectName(QStringLiteral("edName"));
    againLabel_->setObjectName(QStringLiteral("lblLockPasswordAgain"));
    againField_->setObjectName(QStringLiteral("edNameAgain"));
    againLabel_->setBuddy(againField_);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    exitButton_->setObjectName(QStringLiteral("btnExit"));
    // Enter in the first field goes on to the second, Enter there confirms (when OK would); the
    // buttons react to clicks only.
    okButton_->setAutoDefault(false);
    exitButton_->setAutoDefault(false);

    connect(codeField_, &QLineEdit::textChanged, this, &LockSetupDialog::UpdateOk);
    connect(againField_, &QLineEdit::textChanged, this, &LockSetupDialog::UpdateOk);
    connect(codeField_, &QLineEdit::returnPressed, this, [this] {
        againField_->setFocus();
        againField_->selectAll();
    });
    connect(againField_, &QLineEdit::returnPressed, this, &LockSetupDialog::Confirm);
    connect(okButton_, &QPushButton::clicked, this, &LockSetupDialog::Confirm);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = ButtonRow({okButton_, exitButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(codeLabel_);
    layout->addWidget(codeField_);
    layout->addWidget(againLabel_);
    layout->addWidget(againField_);
    layout->addLayout(buttons);
    ApplyTexts();
    // No textChanged has fired yet, so the button's first state has to be set explicitly.
    UpdateOk();
}

void LockSetupDialog::ApplyTexts() {
    setWindowTitle(Text("SID_LOCK_TITLE"));
    codeLabel_->setText(Text("SID_LOCK_PASSWORD"));
    againLabel_->setText(Text("SID_LOCK_LOCK_PASSWORD_AGAIN"));
    codeField_->setToolTip(Text("SID_LOCK_CODE_UNIT_WILL_ASK"));
    againField_->setToolTip(Text("SID_LOCK_SAME_CODE_ONCE_MORE"));
    okButton_->setText(Text("SID_EXIT_OK"));
    exitButton_->setText(Text("SID_EXIT_CANCEL"));
}

// Texts are fetched again so that a language change since the last opening shows.
void LockSetupDialog::ShowLock() {
    ApplyTexts();
    // Changing the fields fires textChanged, which updates OK without a call here. A non-empty
    // offered code leaves OK disabled until it has been repeated below.
    codeField_->setText(offeredCode_);
    againField_->clear();
    open();
    raise();
    activateWindow();
    codeField_->setFocus();
    codeField_->selectAll();
}

// Testing only the first field for usability is enough, since the second must equal it.
bool LockSetupDialog::CodesAgree() const {
    return IsUsableLockCode(codeField_->text().toStdString()) && codeField_->text() == againField_->text();
}

void LockSetupDialog::UpdateOk() { okButton_->setEnabled(CodesAgree()); }

// Enter in the second field arrives here whatever the state of the OK button, so the agreement is
// tested again. The visibility test stops a further trigger from sending the code once the dialog
// has closed.
void LockSetupDialog::Confirm() {
    if (!isVisible() || !CodesAgree()) return;
    std::string code = codeField_->text().toStdString();
    accept();
    // LockUnit runs with this window already closed, so the notice for a refused lock does not
    // appear behind it.
    if (!LockUnit(session_, code)) session_.NotifyInformation("SID_INFO_CON_FIRST");
}

}  // namespace korvade
