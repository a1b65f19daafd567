#include "ui/dialogs/UnlockDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Session.h"
#include "ui/app/UiText.h"
#include "ui/widgets/LockCodeField.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {

// What the field offers when the window opens and after a wrong code.
constexpr char kOfferedCode[] = "****";

}  // namespace

UnlockDialog::UnlockDialog(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      codeLabel_(new QLabel(this)),
      codeField_(new LockCodeField(CodeEcho::Masked, this)),
      okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmLockPassWord"));
    codeLabel_->setObjectName(QStringLiteral("lblLockPassword"));
    codeField_->setObjectName(QStringLiteral("edName"));
    okButton_->setObjectName(QStringLiteral("btnOK"));
    cancelButton_->setObjectName(QStringLiteral("bnCancel"));
    // Enter in the field submits through returnPressed; the buttons react to clicks only.
    okButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);

    connect(codeField_, &QLineEdit::returnPressed, this, &UnlockDialog::Submit);
    connect(okButton_, &QPushButton::clicked, this, &UnlockDialog::Submit);
    connect(cancelButton_, &QPushButton::clicked, this, &UnlockDialog::reject);

    auto* buttons = ButtonRow({okButton_, cancelButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(codeLabel_);
    layout->addWidget(codeField_);
    layout->addLayout(buttons);
    ApplyTexts();

    session_.AddObserver(this);
}

UnlockDialog::~UnlockDialog() {
    session_.RemoveObserver(this);
}

void UnlockDialog::ApplyTexts() {
    setWindowTitle(Text("SID_UNLOCK_TITLE"));
    codeLabel_->setText(Text("SID_UNLOCK_PASSWORD"));
    okButton_->setText(Text("SID_EXIT_OK"));
    cancelButton_->setText(Text("SID_EXIT_CANCEL"));
}

void UnlockDialog::OfferDefaultCode() {
    codeField_->setText(QLatin1String(kOfferedCode));
    codeField_->selectAll();
    codeField_->setFocus();
}

void UnlockDialog::Submit() {
    if (!isVisible()) return;
    session_.SubmitUnlockCode(codeField_->text().toStdString());
}

void UnlockDialog::UnlockNeeded() {
    ApplyTexts();
    OfferDefaultCode();
    if (!isVisible()) open();
    codeField_->setFocus();
}

void UnlockDialog::UnlockRefused() {
    // The session has shown "Password Error!!" already; the user may try again.
    OfferDefaultCode();
}

void UnlockDialog::UnlockFinished(bool accepted) {
    if (isVisible()) done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void UnlockDialog::LinkStateChanged(LinkState state) {
    // The unit went away while it waited for its code: there is nothing left to unlock.
    if (state == LinkState::Offline && isVisible()) done(QDialog::Rejected);
}

void UnlockDialog::reject() {
    bool asking = isVisible();
    QDialog::reject();
    if (asking) session_.CancelUnlock();
}

}  // namespace korvade
