#pragma once
#include <QLineEdit>
#include <QWidget>

class QMouseEvent;
class QToolButton;

namespace korvade {

// A value edit of a band row. What was typed is committed on Enter and when the edit loses the
// focus to another control (not when the whole window is deactivated or a popup opens); a mouse
// press is reported before the edit handles it.
class BandValueEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit BandValueEdit(QWidget* parent = nullptr);

  signals:
    void Committed();
    void Pressed(QMouseEvent* event);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The up/down button pair beside a band edit. Every click reports its step (+1 up, -1 down), also
// when the value already stands at its limit; the pressed button takes the focus.
class BandSpinner : public QWidget {
    Q_OBJECT

  public:
    explicit BandSpinner(QWidget* parent = nullptr);

    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

  signals:
    void Stepped(int step);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace korvade
