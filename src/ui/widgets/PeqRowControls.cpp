/*
 * Turns key, focus, mouse and button events into the signals a band row listens to. Neither
 * control knows a value or its range: the edit leaves reading and rewriting its text to the
 * listener, and the spinner reports only a direction.
 */
#include "ui/widgets/PeqRowControls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace korvade {

BandValueEdit::BandValueEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
}

void BandValueEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is not passed on to QLineEdit, so it does not raise returnPressed as well.
        emit Committed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void BandValueEdit::focusOutEvent(QFocusEvent* event) {
    // The edit is only left when another control takes the focus; a deactivated window or an
    // opening popup hands the focus back unchanged later.
    bool left = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
    // Sent after the base class has finished its own focus handling, as the listener may rewrite
    // the text.
    if (left) emit Committed();
}

void BandValueEdit::mousePressEvent(QMouseEvent* event) {
    emit Pressed(event);
    QLineEdit::mousePressEvent(event);
}

BandSpinner::BandSpinner(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        // A button held down keeps emitting clicked, and each one is a full step.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::ClickFocus);
        button->setIconSize(QSize(7, 7));
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        emit Stepped(+1);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        emit Stepped(-1);
    });
}

void BandSpinner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
    down_->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace korvade
