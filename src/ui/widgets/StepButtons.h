#pragma once
#include <QWidget>

class QToolButton;

namespace korvade {

// An up/down button pair over an integer range (the compressor's ratio and knee). A click, and
// setting a value from code, both announce the new value through Changing after storing it;
// a value outside the range is ignored.
class StepButtons : public QWidget {
    Q_OBJECT

  public:
    StepButtons(int minimum, int maximum, QWidget* parent = nullptr);

    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    void SetPosition(int position);

  signals:
    void Changing(int position);
    void Pressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int minimum_;
    int maximum_;
    int position_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace korvade
