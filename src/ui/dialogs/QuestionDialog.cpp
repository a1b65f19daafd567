/*
 * Builds a question with two buttons for derived dialogs and can run an action when OK is clicked.
 * Open just sets the texts and shows the window; OpenThen also keeps the action and, on first use,
 * connects the buttons. The constructor connects neither, so a derived class that uses Open alone
 * has to connect them through OkButton() and CancelButton().
 */
#include "ui/dialogs/QuestionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/UiText.h"

namespace korvade {

QuestionDialog::QuestionDialog(const Names& names, int minimumWidth, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags),
      question_(new QLabel(this)),
      okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(names.dialog);
    setModal(true);
    question_->setObjectName(names.question);
    question_->setAlignment(Qt::AlignCenter);
    question_->setMinimumWidth(minimumWidth);
    okButton_->setObjectName(names.ok);
    cancelButton_->setObjectName(names.cancel);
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
    Open(Text(titleKey), Text(questionKey), Text(okKey), Text(cancelKey));
}

void QuestionDialog::Open(const QString& title, const QString& question, const QString& ok, const QString& cancel) {
    setWindowTitle(title);
    question_->setText(question);
    okButton_->setText(ok);
    cancelButton_->setText(cancel);
    open();
}

void QuestionDialog::OpenThen(std::function<void()> action, const char* titleKey, const char* questionKey,
                              const char* okKey, const char* cancelKey) {
    OpenThen(std::move(action), Text(titleKey), Text(questionKey), Text(okKey), Text(cancelKey));
}

void QuestionDialog::OpenThen(std::function<void()> action, const QString& title, const QString& question,
                              const QString& ok, const QString& cancel) {
    // The buttons are connected once for the life of the dialog; connecting on each call would
    // make one click run the handlers several times.
    if (!actionButtonsConnected_) {
        actionButtonsConnected_ = true;
        connect(okButton_, &QPushButton::clicked, this, [this] {
            hide();
            // The action is taken out of the member and the dialog closed before it runs. It may
            // therefore ask a new question through this same dialog: its new action is not wiped
            // and its window is not closed. A moved-from std::function has no guaranteed content,
            // hence the explicit reset.
            std::function<void()> run = std::move(action_);
            action_ = nullptr;
            accept();
            if (run) run();
        });
        connect(cancelButton_, &QPushButton::clicked, this, [this] {
            // Drops the action unrun and releases whatever it captured.
            action_ = nullptr;
            reject();
        });
    }
    // Replaces an action left over from a question that was closed with Escape, which does not
    // pass through the Cancel handler.
    action_ = std::move(action);
    Open(title, question, ok, cancel);
}

}  // namespace korvade
