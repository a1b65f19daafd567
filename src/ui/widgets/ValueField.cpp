/*
 * Turns typed text into a control position and the position back into text. Enter and loss of
 * focus both end in Commit, which passes the text to CommitEntry, moves the control through
 * setPosition if accepted, and reads currentPosition again for the new text. MakeSliderControl
 * wires those two callbacks to a slider, so the field stores no position itself.
 */
#include "ui/widgets/ValueField.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/widgets/ObjectNames.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

ValueField::ValueField(Param param, QWidget* parent) : QLineEdit(parent), param_(param) {
    setAlignment(Qt::AlignCenter);
    if (FamilyOf(param) == EntryFamily::None) {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
    }
}

void ValueField::Commit() {
    // Both callbacks must be set before a commit does anything; without delayUnit, entries are
    // read and shown in milliseconds.
    if (isReadOnly() || !currentPosition || !setPosition) return;
    DelayUnit unit = delayUnit ? delayUnit() : DelayUnit::Milliseconds;
    // The rules read 8-bit text; characters outside Latin-1 become "?" and are refused.
    QByteArray typed = text().toLatin1();
    EntryResult result = CommitEntry(param_, std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())),
                                     currentPosition(), unit);
    if (result.outcome == EntryOutcome::Accepted) setPosition(result.position);
    // What was typed is never kept: the text comes from where the control now stands.
    setText(QString::fromStdString(EntryTextFromPosition(param_, currentPosition(), unit)));
    setCursorPosition(result.caretToEnd ? static_cast<int>(text().size()) : 0);
}

void ValueField::keyPressEvent(QKeyEvent* event) {
    // Enter stops here, so QLineEdit emits neither returnPressed nor editingFinished for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValueField::focusOutEvent(QFocusEvent* event) {
    Commit();
    QLineEdit::focusOutEvent(event);
}

void ValueField::mousePressEvent(QMouseEvent* event) {
    emit Pressed();
    QLineEdit::mousePressEvent(event);
}

SliderControl MakeSliderControl(Param param, const char* role, int channel, int width, int sliderHeight) {
    SliderControl control;
    // The layout has no parent yet: the caller must install it in a widget, which then owns it and
    // adopts the widgets in it.
    control.layout = new QVBoxLayout;
    control.layout->setSpacing(2);
    control.caption = Tagged(new QLabel, (QByteArray("lb") + role).constData(), channel);
    control.caption->setAlignment(Qt::AlignCenter);
    control.caption->setFixedWidth(width);
    control.layout->addWidget(control.caption);

    QSlider* slider = ChannelSlider((QByteArray("is") + role).constData(), channel, param, sliderHeight);
    control.layout->addWidget(slider, 0, Qt::AlignHCenter);
    control.slider = slider;

    control.field = Tagged(new ValueField(param), (QByteArray("cvd") + role).constData(), channel);
    control.field->setFixedWidth(width);
    // The callbacks hold a bare slider pointer, so the slider must outlive the field's last
    // commit.
    control.field->currentPosition = [slider] { return slider->value(); };
    control.field->setPosition = [slider](int position) { slider->setValue(position); };
    control.field->setText(QString::fromStdString(TextFromPosition(param, slider->value())));
    control.layout->addWidget(control.field);
    return control;
}

}  // namespace korvade
