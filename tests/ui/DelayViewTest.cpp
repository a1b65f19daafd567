#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <algorithm>

#include "EditorFixture.h"
#include "protocol/Commands.h"
#include "sim/UnitFrame.h"
#include "sim/VirtualUnit.h"
#include "ui/views/DelayLine.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/ViewTable.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

TEST(DelayLineTest, ALabelNarrowerThanItsMarginsStillGivesPositionsInRange) {
    // 90 pixels or less leave the marker no travel; positions stay defined instead of dividing by 0.
    for (int width : {0, 60, 90}) {
        EXPECT_EQ(delayline::MarkerLeft(29988, 29988, width), 41) << width;
        // The right end lies left of the start: every pointer reads as no delay.
        EXPECT_EQ(delayline::DragPosition(-100000, 29988, width), 0) << width;
        EXPECT_EQ(delayline::DragPosition(500, 29988, width), 0) << width;
    }
    EXPECT_EQ(delayline::MarkerLeft(29988, 29988, 1000), 950);
    EXPECT_EQ(delayline::DragPosition(2000, 29988, 1000), 29988);
    EXPECT_EQ(delayline::DragPosition(-100000, 29988, 1000), 0);
    EXPECT_EQ(delayline::DragPosition(470, 29988, 1000), 14994);  // the middle of the travel: half the range
    EXPECT_EQ(delayline::Dashes(3000).size(), 254);  // the line never grows beyond 254 dashes
}

class DelayViewTest : public test::EditorFixture {
  protected:
    template <typename T>
    T* Find(const QString& name) {
        return EditorFixture::Find<T>(name);
    }
    // Types a text into a field and presses Enter.
    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // A pointer move over a widget with the left button held or not. Sent to the widget itself, as
    // the window system does to the widget that took the press, also beyond its edges.
    void MoveTo(QWidget* widget, QPoint at, bool held) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                         held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    void ShowDelayView() {
        window_->resize(1118, 720);
        window_->show();
        window_->ShowView(view::Delay);
        QApplication::processEvents();
    }
};

// The typing rules themselves are the entry parsers' own; here a typed delay reaches the slider,
// both texts, the record and the unit, and a refused one changes nothing.
TEST_F(DelayViewTest, ATypedDelayReachesSliderRecordAndUnit) {
    WaitForReadAll();
    window_->ShowView(view::Delay);
    Drain();
    auto* field = Find<QLineEdit>("cvdDelayOut1");
    auto* slider = Find<QSlider>("isDelayOut1");
    ASSERT_TRUE(field && slider);
    EXPECT_EQ(slider->maximum(), 29988);
    EXPECT_EQ(slider->pageStep(), 6);
    long before = CountCommand(unit_->GetJournal(), "38");
    Type(field, QStringLiteral("12.5ms"));
    EXPECT_EQ(slider->value(), 551);
    EXPECT_EQ(field->text(), "12.494 ms");
    EXPECT_EQ(Find<QLabel>("lbFftDelayTimeOut1")->text(), "12.494 ms");
    EXPECT_EQ(window_->Unit().record.Delay(4), 551);
    EXPECT_TRUE(UnitReceived("10 02 00 01 04 38 04 27 02 10 03 1D")) << EditsSeen();
    Type(field, QStringLiteral("20 ms"));  // the blank before the unit is refused
    EXPECT_EQ(slider->value(), 551);
    EXPECT_EQ(field->text(), "12.494 ms");
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "38") - before, 1);
    EXPECT_EQ(unit_->Record().Delay(4), 551);
}

TEST_F(DelayViewTest, UnitButtonRewritesEveryDelayAndTellsTheUnit) {
    unit_->Record().SetDelay(5, 4410);
    WaitForReadAll();
    window_->ShowView(view::Delay);
    auto* feet = Find<QPushButton>("rzbUnit2");
    ASSERT_NE(feet, nullptr);
    EXPECT_TRUE(Find<QPushButton>("rzbUnit0")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut2")->text(), "100.000 ms");
    feet->click();
    EXPECT_TRUE(feet->isChecked());
    EXPECT_FALSE(Find<QPushButton>("rzbUnit0")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut2")->text(), "112.695 ft");
    EXPECT_EQ(Find<QLabel>("lbFftDelayTimeOut2")->text(), "112.695 ft");
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut1")->text(), "0.000 ft");
    EXPECT_TRUE(UnitReceived("10 02 00 01 02 15 02 10 03 15")) << EditsSeen();
    EXPECT_EQ(window_->Unit().record.DelayUnit(), 2);

    // Typed values are now read in feet.
    auto* field = Find<QLineEdit>("cvdDelayOut3");
    field->setFocus();
    field->setText(QStringLiteral("112.695ft"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Find<QSlider>("isDelayOut3")->value(), 4409);
    EXPECT_EQ(field->text(), "112.670 ft");
}

TEST_F(DelayViewTest, DraggingTheMarkerSetsTheDelayWithinItsRange) {
    unit_->Record().SetDelay(4, 4410);
    WaitForReadAll();
    ShowDelayView();
    auto* line = Find<QLabel>("lbDelayLineOut1");
    auto* marker = Find<QLabel>("imDelayOut1");
    auto* slider = Find<QSlider>("isDelayOut1");
    ASSERT_TRUE(line && marker && slider);
    const int width = line->width();
    ASSERT_GT(width, 300);
    const int atRead = marker->x();
    const QString dashesAtRead = line->text();
    EXPECT_FALSE(dashesAtRead.isEmpty());
    EXPECT_EQ(dashesAtRead, QString(dashesAtRead.size(), QLatin1Char('-')));

    const QPoint grab(marker->x() - 25, line->height() / 2);
    MoveTo(line, grab, false);
    EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);
    MoveTo(line, grab + QPoint(0, 20), false);
    EXPECT_EQ(line->cursor().shape(), Qt::ArrowCursor);

    // A press away from the marker starts no drag.
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, QPoint(width - 10, line->height() / 2));
    MoveTo(line, QPoint(width / 2, line->height() / 2), true);
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(width / 2, line->height() / 2));
    EXPECT_EQ(slider->value(), 4410);

    // Beyond the right end: the whole range, the marker at the end of its travel.
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, grab);
    MoveTo(line, QPoint(width + 80, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 29988);
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut1")->text(), "680.000 ms");
    const int rightEnd = marker->x();
    EXPECT_LE(rightEnd + marker->width(), width) << "the marker stays on its line";
    EXPECT_GT(line->text().size(), dashesAtRead.size());
    // Within the line the marker stays under the pointer where it was taken.
    MoveTo(line, QPoint(160, line->height() / 2), true);
    EXPECT_NEAR(marker->x(), 160 + 25, 1);
    EXPECT_GT(slider->value(), 0);
    EXPECT_LT(slider->value(), 29988);
    // Beyond the left end: no delay, no dashes.
    MoveTo(line, QPoint(-40, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 0);
    const int leftEnd = marker->x();
    EXPECT_GE(leftEnd, 0);
    EXPECT_TRUE(line->text().isEmpty());
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(-40, line->height() / 2));
    // After the release a move is no drag.
    MoveTo(line, QPoint(width / 2, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 0);
    // The delay read at the start stood in proportion along the marker's travel.
    EXPECT_NEAR(atRead - leftEnd, (rightEnd - leftEnd) * 4410.0 / 29988.0, 1.0);

    EXPECT_TRUE(UnitReceived("10 02 00 01 04 38 04 00 00 10 03 38")) << EditsSeen();
    Drain();
    EXPECT_EQ(unit_->Record().Delay(4), 0);
    std::vector<std::string> delays;
    for (const std::string& frame : Edits(unit_->GetJournal()))
        if (test::CommandOf(frame) == "38") delays.push_back(frame);
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(delays.back(), "10 02 00 01 04 38 04 00 00 10 03 38");
}

TEST_F(DelayViewTest, MarkersFollowTheirSlidersWhenTheWindowGrows) {
    unit_->Record().SetDelay(6, 29988);
    WaitForReadAll();
    ShowDelayView();
    auto* line = Find<QLabel>("lbDelayLineOut3");
    auto* marker = Find<QLabel>("imDelayOut3");
    auto* time = Find<QLabel>("lbFftDelayTimeOut3");
    ASSERT_TRUE(line && marker && time);
    const int narrow = line->width();
    // At the longest delay the marker keeps its place from the line's right end.
    const int fromRight = narrow - marker->x();
    EXPECT_GT(fromRight, marker->width() - 1);
    EXPECT_EQ(time->x(), marker->x() + marker->width());
    window_->resize(1418, 820);
    QApplication::processEvents();
    ASSERT_GT(line->width(), narrow);
    EXPECT_EQ(line->width() - marker->x(), fromRight);
    EXPECT_EQ(time->x(), marker->x() + marker->width());
}

}  // namespace
}  // namespace korvade
