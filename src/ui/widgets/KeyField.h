#pragma once
#include <QKeyEvent>
#include <QLineEdit>

namespace korvade {

// A field that turns the keys pressed in it into a signal instead of editing its text (the EQ
// panel's frequency field, whose arrow and +/- keys step the selected band).
class KeyField : public QLineEdit {
    Q_OBJECT

  public:
    using QLineEdit::QLineEdit;

  signals:
    void KeyPressed(int key, Qt::KeyboardModifiers modifiers);

  protected:
    void keyPressEvent(QKeyEvent* event) override { emit KeyPressed(event->key(), event->modifiers()); }
};

}  // namespace korvade
