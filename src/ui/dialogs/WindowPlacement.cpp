/*
 * Tries four spots around a rectangle in a fixed order, pushes each back inside the screen, and
 * measures how much of the rectangle the window then covers.
 */
#include "ui/dialogs/WindowPlacement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace korvade {

namespace {

constexpr int kGap = 8;

// The top-left corner that keeps a window of `size` inside `screen` (its top-left when it is larger).
QPoint Inside(QPoint at, const QSize& size, const QRect& screen) {
    // QRect::right() is left + width - 1, hence the + 1: on a screen 1920 wide from 0, a window
    // 400 wide gets an x of at most 1520. The outer max wins when the window is too wide, so its
    // left edge stays on the screen.
    const int x = std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width()));
    const int y = std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

long long Covered(const QRect& window, const QRect& keepClear) {
    const QRect both = window.intersected(keepClear);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

QPoint PlaceBeside(const QRect& keepClear, const QSize& size, const QRect& screen) {
    const std::array<QPoint, 4> wanted{
        QPoint(keepClear.right() + 1 + kGap, keepClear.top()),
        QPoint(keepClear.left() - kGap - size.width(), keepClear.top()),
        QPoint(keepClear.left(), keepClear.bottom() + 1 + kGap),
        QPoint(keepClear.left(), keepClear.top() - kGap - size.height()),
    };
    QPoint best;
    long long least = std::numeric_limits<long long>::max();
    for (const QPoint& at : wanted) {
        const QPoint placed = Inside(at, size, screen);
        const long long covered = Covered(QRect(placed, size), keepClear);
        // Strictly less, so on a tie the earlier spot stays.
        if (covered < least) {
            least = covered;
            best = placed;
        }
        if (covered == 0) break;
    }
    return best;
}

}  // namespace korvade
