#include "ui/dialogs/EqResetDialog.h"

#include <QPushButton>

namespace korvade {

EqResetDialog::EqResetDialog(QWidget* parent)
    : QuestionDialog(QStringLiteral("fmPeqRst"), QStringLiteral("lbMessage"), 260, parent) {
    connect(OkButton(), &QPushButton::clicked, this, [this] {
        hide();
        std::function<void()> reset = std::move(reset_);
        reset_ = nullptr;
        if (reset) reset();
        accept();
    });
    connect(CancelButton(), &QPushButton::clicked, this, [this] {
        reset_ = nullptr;
        reject();
    });
}

void EqResetDialog::Ask(std::function<void()> reset) {
    reset_ = std::move(reset);
    Open("SID_PEQRST", "SID_PEQRST_RESET", "SID_PEQRST_OK", "SID_PEQRST_CANCEL");
}

}  // namespace korvade
