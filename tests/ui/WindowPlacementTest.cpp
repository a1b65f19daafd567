#include <gtest/gtest.h>

#include "ui/dialogs/WindowPlacement.h"

namespace korvade {
namespace {

struct PlacementCase {
    const char* name;
    QRect keepClear;
    QSize size;
    QRect screen;
    QPoint expected;
};

// A window placed beside a graph: right of it where there is room, else left, below, above, held
// inside the screen; where nothing leaves the graph clear, the place that covers least of it.
TEST(WindowPlacementTest, BesideWhatItDescribes) {
    const QRect screen(0, 0, 1920, 1080);
    const PlacementCase cases[] = {
        {"room on the right", QRect(100, 100, 800, 400), QSize(400, 500), screen, QPoint(908, 100)},
        {"right held on screen", QRect(100, 700, 800, 300), QSize(400, 500), screen, QPoint(908, 580)},
        {"left when the right is full", QRect(1000, 100, 800, 400), QSize(400, 500), screen, QPoint(592, 100)},
        {"below when neither side has room", QRect(300, 50, 1400, 400), QSize(400, 500), screen, QPoint(300, 458)},
        {"above when only above has room", QRect(300, 600, 1400, 400), QSize(400, 500), screen, QPoint(300, 92)},
        {"least covered when nothing fits", QRect(100, 100, 1700, 900), QSize(400, 500), screen, QPoint(1520, 100)},
        {"a screen not at the origin", QRect(2020, 100, 800, 400), QSize(400, 500), QRect(1920, 0, 1920, 1080),
         QPoint(2828, 100)},
    };
    for (const PlacementCase& c : cases) {
        const QPoint at = PlaceBeside(c.keepClear, c.size, c.screen);
        EXPECT_EQ(at, c.expected) << c.name << ": got " << at.x() << "," << at.y();
        EXPECT_TRUE(c.screen.contains(QRect(at, c.size))) << c.name;
    }
}

}  // namespace
}  // namespace korvade
