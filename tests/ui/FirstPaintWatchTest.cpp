/*
 * Checks that a FirstPaintWatch runs its callback a single time, and only after the window and its
 * child have painted. The callback notes how often the child had painted by then, and the test
 * compares that note once the event loop has run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "GuiTestSupport.h"
#include "ui/app/FirstPaintWatch.h"

namespace korvade {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QLabel {
  public:
    using QLabel::QLabel;
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        QLabel::paintEvent(event);
    }
};

TEST(FirstPaintWatchTest, CallsOnceAfterTheWindowAndItsChildrenPainted) {
    test::EnsureGuiApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* child = new PaintCounter(QStringLiteral("child"));
    layout->addWidget(child);
    int calls = 0;
    // Stays -1 if the callback never runs, which differs from the 0 of a callback that came before
    // the child's first paint.
    int childPaintsAtCall = -1;
    new FirstPaintWatch(&window, [&] {
        ++calls;
        childPaintsAtCall = child->paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << "called before the window was shown";

    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return calls > 0; }, 5000));
    EXPECT_EQ(calls, 1);
    EXPECT_GE(childPaintsAtCall, 1) << "called before the child had painted";

    // Later frames call nothing.
    window.repaint();
    // The new text makes the label ask for another paint, which must not set off the callback
    // again.
    child->setText(QStringLiteral("again"));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace korvade
