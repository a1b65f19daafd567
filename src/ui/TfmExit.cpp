/*
 * Asks whether to quit and keeps the answer in a flag, which OK sets and a rejection clears. The
 * constructor wires the buttons once; each call to Ask then refreshes the texts and opens the
 * dialog.
 */
#include "ui/TfmExit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiText.h"

namespace korvade {

TfmExit::TfmExit(QWidget* parent)
    : QDialog(parent), lbQuestion_(new QLabel(this)), bOk_(new QPushButton(this)), bCancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmExit"));
    setModal(true);
    lbQuestion_->setObjectName(QStringLiteral("lbQuestion"));
    lbQuestion_->setAlignment(Qt::AlignCenter);
    lbQuestion_->setMinimumWidth(220);
    bOk_->setObjectName(QStringLiteral("bOk"));
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    bCancel_->setDefault(true);
    connect(bOk_, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that slots on the accepted signal and the callback already read
        // the confirmed state.
        exitConfirmed_ = true;
        accept();
        // Runs after the dialog has closed; the check is needed because calling an empty
        // std::function throws.
        if (onConfirmed) onConfirmed();
    });
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to the signal rather than the Cancel click, so Escape and the window's close button
    // clear the flag too.
    connect(this, &QDialog::rejected, this, [this] { exitConfirmed_ = false; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbQuestion_);
    layout->addLayout(buttons);
}

void TfmExit::Ask() {
    setWindowTitle(Text("SID_INFO_TITLE"));
    lbQuestion_->setText(Text("SID_EXIT_QUIT"));
    bOk_->setText(Text("SID_EXIT_OK"));
    bCancel_->setText(Text("SID_EXIT_CANCEL"));
    open();
}

}  // namespace korvade
