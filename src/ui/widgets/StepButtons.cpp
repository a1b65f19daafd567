/*
 * Stacks two arrow buttons and turns a click on either into a one-step SetPosition call. Pressed
 * goes out before the step, so a listener hears it ahead of Changing. Holding a button down
 * repeats both.
 */
#include "ui/widgets/StepButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korvade {

StepButtons::StepButtons(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), position_(minimum) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("btUp"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("btDown"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        emit Pressed();
        SetPosition(position_ + 1);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        emit Pressed();
        SetPosition(position_ - 1);
    });
}

// In a range of 1 to 5, a click up at 5 asks for 6 and returns with position_ still 5. Setting the
// value already held emits Changing again.
void StepButtons::SetPosition(int position) {
    if (position < minimum_ || position > maximum_) return;
    position_ = position;
    emit Changing(position);
}

void StepButtons::mousePressEvent(QMouseEvent* event) {
    emit Pressed();
    QWidget::mousePressEvent(event);
}

}  // namespace korvade
