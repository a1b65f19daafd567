/*
 * Shows one message at a time with a single OK button, reusing the same label for each text.
 */
#include "ui/TfmInformation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiText.h"

namespace korvade {

TfmInformation::TfmInformation(QWidget* parent)
    : QDialog(parent), lbMessage_(new QLabel(this)), bOk_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmInformation"));
    setModal(true);
    lbMessage_->setObjectName(QStringLiteral("lbMessage"));
    lbMessage_->setAlignment(Qt::AlignCenter);
    // Text too long for one line wraps and adds height instead of stretching the window sideways.
    lbMessage_->setWordWrap(true);
    lbMessage_->setMinimumWidth(260);
    bOk_->setObjectName(QStringLiteral("bOk"));
    bOk_->setDefault(true);
    connect(bOk_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage_);
    layout->addLayout(buttons);
}

// Does not wait for OK; a second call while the dialog is still up replaces the text, so the
// earlier message is not queued.
void TfmInformation::ShowMessage(const QString& text) {
    setWindowTitle(Text("SID_INFO_TITLE"));
    bOk_->setText(Text("SID_EXIT_OK"));
    lbMessage_->setText(text);
    open();
}

// The label holds the only copy, so this is empty until the first ShowMessage and keeps the last
// text after closing.
QString TfmInformation::Message() const { return lbMessage_->text(); }

}  // namespace korvade
