#include "ui/app/FirstPaintWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace korvade {

FirstPaintWatch::FirstPaintWatch(QWidget* window, std::function<void()> painted)
    : QObject(window), window_(window), painted_(std::move(painted)) {
    window_->installEventFilter(this);
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint) {
        window_->removeEventFilter(this);
        // The children of the window are painted after it, in the same pass: the call waits for them.
        QTimer::singleShot(0, this, [this] { painted_(); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvade
