/*
 * Shows one message at a time in a reusable box. The constructor fixes the layout, and ShowMessage
 * fills in the texts before it opens the box.
 */
#include "ui/dialogs/InformationDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/UiText.h"

namespace korvade {

InformationDialog::InformationDialog(QWidget* parent)
    : QDialog(parent), messageLabel_(new QLabel(this)), okButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmInformation"));
    setModal(true);
    messageLabel_->setObjectName(QStringLiteral("lbMessage"));
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    messageLabel_->setMinimumWidth(260);
    okButton_->setObjectName(QStringLiteral("bOk"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    // Equal stretches on both sides keep the button centred at any width.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel_);
    layout->addLayout(buttons);
}

// Since open() returns at once, the caller goes on while the box is still up; a second call then
// replaces the text in the same box instead of stacking another.
void InformationDialog::ShowMessage(const QString& text) {
    setWindowTitle(Text("SID_INFO_TITLE"));
    okButton_->setText(Text("SID_EXIT_OK"));
    messageLabel_->setText(text);
    open();
}

QString InformationDialog::Message() const { return messageLabel_->text(); }

}  // namespace korvade
