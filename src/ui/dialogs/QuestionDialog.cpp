#include "ui/dialogs/QuestionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/UiText.h"

namespace korvade {

QuestionDialog::QuestionDialog(const QString& name, const QString& questionName, int minimumWidth, QWidget* parent)
    : QDialog(parent), question_(new QLabel(this)), okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(name);
    setModal(true);
    question_->setObjectName(questionName);
    question_->setAlignment(Qt::AlignCenter);
    question_->setMinimumWidth(minimumWidth);
    okButton_->setObjectName(QStringLiteral("bOk"));
    cancelButton_->setObjectName(QStringLiteral("bCancel"));
    cancelButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(buttons);
}

void QuestionDialog::Open(const char* titleKey, const char* questionKey, const char* okKey, const char* cancelKey) {
    setWindowTitle(Text(titleKey));
    question_->setText(Text(questionKey));
    okButton_->setText(Text(okKey));
    cancelButton_->setText(Text(cancelKey));
    open();
}

}  // namespace korvade
