#include "ui/TfmLockPassWord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "link/Session.h"
#include "ui/UiText.h"

namespace korvade {

namespace {

constexpr int kCodeLength = 4;
// What the field offers when the window opens and after a wrong code.
constexpr char kOfferedCode[] = "****";

// The code travels as one byte per character: only printable ASCII is taken, and letters become
// capitals as they are typed.
class LockCodeValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        for (QChar c : input)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return Invalid;
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

TfmLockPassWord::TfmLockPassWord(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      lblLockPassword_(new QLabel(this)),
      edName_(new QLineEdit(this)),
      btnOK_(new QPushButton(this)),
      bnCancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmLockPassWord"));
    lblLockPassword_->setObjectName(QStringLiteral("lblLockPassword"));
    edName_->setObjectName(QStringLiteral("edName"));
    edName_->setMaxLength(kCodeLength);
    edName_->setEchoMode(QLineEdit::Password);
    edName_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // every character shows as "*"
    edName_->setAlignment(Qt::AlignCenter);
    edName_->setValidator(new LockCodeValidator(edName_));
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    bnCancel_->setObjectName(QStringLiteral("bnCancel"));
    // Enter in the field submits through returnPressed; the buttons react to clicks only.
    btnOK_->setAutoDefault(false);
    bnCancel_->setAutoDefault(false);

    connect(edName_, &QLineEdit::returnPressed, this, &TfmLockPassWord::Submit);
    connect(btnOK_, &QPushButton::clicked, this, &TfmLockPassWord::Submit);
    connect(bnCancel_, &QPushButton::clicked, this, &TfmLockPassWord::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(bnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLockPassword_);
    layout->addWidget(edName_);
    layout->addLayout(buttons);
    ApplyTexts();

    session_.AddObserver(this);
}

TfmLockPassWord::~TfmLockPassWord() {
    session_.RemoveObserver(this);
}

void TfmLockPassWord::ApplyTexts() {
    setWindowTitle(Text("SID_UNLOCK_TITLE"));
    lblLockPassword_->setText(Text("SID_UNLOCK_PASSWORD"));
    btnOK_->setText(Text("SID_EXIT_OK"));
    bnCancel_->setText(Text("SID_EXIT_CANCEL"));
}

void TfmLockPassWord::OfferDefaultCode() {
    edName_->setText(QLatin1String(kOfferedCode));
    edName_->selectAll();
    edName_->setFocus();
}

void TfmLockPassWord::Submit() {
    if (!isVisible()) return;
    session_.SubmitUnlockCode(edName_->text().toStdString());
}

void TfmLockPassWord::UnlockNeeded() {
    ApplyTexts();
    OfferDefaultCode();
    if (!isVisible()) open();
    edName_->setFocus();
}

void TfmLockPassWord::UnlockRefused() {
    // The session has shown "Password Error!!" already; the user may try again.
    OfferDefaultCode();
}

void TfmLockPassWord::UnlockFinished(bool accepted) {
    if (isVisible()) done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void TfmLockPassWord::LinkStateChanged(LinkState state) {
    // The unit went away while it waited for its code: there is nothing left to unlock.
    if (state == LinkState::Offline && isVisible()) done(QDialog::Rejected);
}

void TfmLockPassWord::reject() {
    bool asking = isVisible();
    QDialog::reject();
    if (asking) session_.CancelUnlock();
}

}  // namespace korvade
