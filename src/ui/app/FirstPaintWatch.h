#pragma once
#include <QObject>
#include <functional>

class QWidget;

namespace korvade {

// Calls a function once the window has painted its first frame: it watches for the window's first
// paint event and calls back from the event loop, after the children painted in the same pass.
// Used to time the start-up of the editor (--exit-when-shown).
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget* window, std::function<void()> painted);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void()> painted_;
};

}  // namespace korvade
