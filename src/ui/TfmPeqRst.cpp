/*
 * Asks for a confirmation and runs the caller's reset only on OK. Ask stores the callback and
 * returns at once; the button handlers later use it up or drop it, so one question runs it at most
 * once.
 */
#include "ui/TfmPeqRst.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiText.h"

namespace korvade {

TfmPeqRst::TfmPeqRst(QWidget* parent)
    : QDialog(parent), lbMessage_(new QLabel(this)), bOk_(new QPushButton(this)), bCancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmPeqRst"));
    setModal(true);
    lbMessage_->setObjectName(QStringLiteral("lbMessage"));
    lbMessage_->setAlignment(Qt::AlignCenter);
    lbMessage_->setMinimumWidth(260);
    bOk_->setObjectName(QStringLiteral("bOk"));
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    bCancel_->setDefault(true);
    connect(bOk_, &QPushButton::clicked, this, [this] {
        // The dialog disappears before the reset runs, and reset_ is emptied first. The explicit
        // nullptr is needed because a moved-from std::function has no guaranteed state.
        hide();
        std::function<void()> reset = std::move(reset_);
        reset_ = nullptr;
        if (reset) reset();
        accept();
    });
    connect(bCancel_, &QPushButton::clicked, this, [this] {
        reset_ = nullptr;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage_);
    layout->addLayout(buttons);
}

void TfmPeqRst::Ask(std::function<void()> reset) {
    setWindowTitle(Text("SID_PEQRST"));
    lbMessage_->setText(Text("SID_PEQRST_RESET"));
    bOk_->setText(Text("SID_PEQRST_OK"));
    bCancel_->setText(Text("SID_PEQRST_CANCEL"));
    // Replaces a callback left behind when the last question was closed with the Escape key, which
    // skips both handlers.
    reset_ = std::move(reset);
    open();
}

}  // namespace korvade
