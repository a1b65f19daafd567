/*
 * Builds a modal question with a centred OK and Cancel pair once, and fills in its wording at each
 * opening. The constructor connects no clicks, so it does not itself decide what either button
 * does.
 */
#include "ui/QuestionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiText.h"

namespace korvade {

QuestionDialog::QuestionDialog(const QString& name, const QString& questionName, int minimumWidth, QWidget* parent)
    : QDialog(parent), question_(new QLabel(this)), bOk_(new QPushButton(this)), bCancel_(new QPushButton(this)) {
    setObjectName(name);
    setModal(true);
    question_->setObjectName(questionName);
    question_->setAlignment(Qt::AlignCenter);
    question_->setMinimumWidth(minimumWidth);
    bOk_->setObjectName(QStringLiteral("bOk"));
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    // Enter picks Cancel unless OK has the focus, so a stray key press does not confirm.
    bCancel_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(buttons);
}

void QuestionDialog::Open(const char* titleKey, const char* questionKey, const char* okKey, const char* cancelKey) {
    setWindowTitle(Text(titleKey));
    question_->setText(Text(questionKey));
    bOk_->setText(Text(okKey));
    bCancel_->setText(Text(cancelKey));
    // Returns at once: the answer arrives later through the dialog's signals.
    open();
}

}  // namespace korvade
