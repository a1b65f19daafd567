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
#include "ui/mainwindow/ViewTable.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

std::string Frame(const Message& command) { return HexLine(command.BuildFrame()); }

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
    EXPECT_EQ(delayline::DragPosition(470, 29988, 1000), (470 - 15) * 29988 / 910);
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

TEST_F(DelayViewTest, TypedDelaysFollowTheMillisecondRules) {
    WaitForReadAll();
    auto* field = Find<QLineEdit>("cvdDelayOut1");
    auto* slider = Find<QSlider>("isDelayOut1");
    ASSERT_TRUE(field && slider);
    EXPECT_EQ(slider->maximum(), 29988);
    EXPECT_EQ(slider->pageStep(), 6);
    EXPECT_EQ(slider->property("tag").toInt(), 4);
    struct Case {
        const char* typed;
        int position;
        const char* shown;
    };
    const Case cases[] = {
        {"680", 29987, "679.977 ms"},  // 680 x 44.1f lies just below 29988
        {"700", 29988, "680.000 ms"},  // limited to the slider's maximum
        {"12.5 ms", 100, "2.268 ms"},  // the blank before the unit is refused
        {"12.5ms", 551, "12.494 ms"},
        {"12.5", 551, "12.494 ms"},
        {"", 100, "2.268 ms"},
    };
    for (const Case& c : cases) {
        slider->setValue(100);
        Type(field, QLatin1String(c.typed));
        EXPECT_EQ(slider->value(), c.position) << c.typed;
        EXPECT_EQ(field->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(Find<QLabel>("lbFftDelayTimeOut1")->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(window_->Unit().record.Delay(4), c.position) << c.typed;
    }
    EXPECT_TRUE(UnitReceived(Frame(DelayCommand(1, 4, 100))));
}

TEST_F(DelayViewTest, UnitButtonRewritesEveryDelayAndTellsTheUnit) {
    unit_->Record().SetDelay(5, 4410);
    WaitForReadAll();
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
    EXPECT_TRUE(UnitReceived(Frame(DelayUnitCommand(1, 2))));
    EXPECT_EQ(window_->Unit().record.DelayUnit(), 2);

    // Typed values are now read in feet.
    auto* field = Find<QLineEdit>("cvdDelayOut3");
    field->setFocus();
    field->setText(QStringLiteral("112.695ft"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Find<QSlider>("isDelayOut3")->value(), 4409);
    EXPECT_EQ(field->text(), "112.670 ft");
}

TEST_F(DelayViewTest, FillWithFeetPressesTheFeetButtonAndSendsNothing) {
    WaitForReadAll();
    Drain();
    PresetRecord& record = window_->Unit().record;
    record.SetWord(rec::DelayUnit, 2);
    record.SetDelay(4, 29988);
    record.SetDelay(7, 4410);
    std::size_t before = Edits(unit_->GetJournal()).size();
    window_->FillPanelsFromRecord();
    EXPECT_TRUE(Find<QPushButton>("rzbUnit2")->isChecked());
    EXPECT_FALSE(Find<QPushButton>("rzbUnit0")->isChecked());
    EXPECT_EQ(Find<QSlider>("isDelayOut1")->value(), 29988);
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut1")->text(), "766.329 ft");
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut4")->text(), "112.695 ft");
    for (const char* suffix : {"Out1", "Out2", "Out3", "Out4"}) {
        EXPECT_TRUE(Find<QLineEdit>(QStringLiteral("cvdDelay") + QLatin1String(suffix))->text().endsWith(" ft"));
        EXPECT_TRUE(Find<QLabel>(QStringLiteral("lbFftDelayTime") + QLatin1String(suffix))->text().endsWith(" ft"));
    }
    EXPECT_FALSE(Operations().ControlsUpdating);
    Drain();
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), before);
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
    // The marker stands where the delay puts it, with a dash per 6 pixels leading up to it.
    EXPECT_EQ(marker->x(), 4410 * (width - 90) / 29988 + 40);
    EXPECT_EQ(line->text(), QString((marker->x() - 40) / 6, QLatin1Char('-')));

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

    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, grab);
    MoveTo(line, QPoint(width + 80, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 29988);
    EXPECT_EQ(marker->x(), width - 50);
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut1")->text(), "680.000 ms");
    MoveTo(line, QPoint(160, line->height() / 2), true);
    EXPECT_EQ(slider->value(), (160 - 15) * 29988 / (width - 90));
    MoveTo(line, QPoint(-40, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(marker->x(), 40);
    EXPECT_TRUE(line->text().isEmpty());
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(-40, line->height() / 2));
    // After the release a move is no drag.
    MoveTo(line, QPoint(width / 2, line->height() / 2), true);
    EXPECT_EQ(slider->value(), 0);

    EXPECT_TRUE(UnitReceived(Frame(DelayCommand(1, 4, 0))));
    Drain();
    EXPECT_EQ(unit_->Record().Delay(4), 0);
    std::vector<std::string> delays;
    for (const std::string& frame : Edits(unit_->GetJournal()))
        if (test::CommandOf(frame) == QLatin1String("38")) delays.push_back(frame);
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(delays.back(), Frame(DelayCommand(1, 4, 0)));
}

TEST_F(DelayViewTest, MarkersFollowTheirSlidersWhenTheWindowGrows) {
    unit_->Record().SetDelay(6, 29988);
    WaitForReadAll();
    ShowDelayView();
    auto* line = Find<QLabel>("lbDelayLineOut3");
    auto* marker = Find<QLabel>("imDelayOut3");
    ASSERT_TRUE(line && marker);
    int narrow = line->width();
    EXPECT_EQ(marker->x(), narrow - 50);
    window_->resize(1418, 820);
    QApplication::processEvents();
    ASSERT_GT(line->width(), narrow);
    EXPECT_EQ(marker->x(), line->width() - 50);
    EXPECT_EQ(Find<QLabel>("lbFftDelayTimeOut3")->x(), marker->x() + marker->width());
}

TEST_F(DelayViewTest, LinkedOutputsFollowWithOneCommand) {
    unit_->Record().SetLinkMask(4, 3);
    unit_->Record().SetLinkMask(5, 0);
    WaitForReadAll();
    Drain();
    long before = CountCommand(unit_->GetJournal(), "38");
    // The follower is moved; its leader follows.
    Find<QSlider>("isDelayOut2")->setValue(882);
    EXPECT_EQ(Find<QSlider>("isDelayOut1")->value(), 882);
    EXPECT_EQ(Find<QLineEdit>("cvdDelayOut1")->text(), "20.000 ms");
    EXPECT_EQ(Find<QLabel>("lbFftDelayTimeOut1")->text(), "20.000 ms");
    EXPECT_EQ(Find<QLabel>("imDelayOut1")->x(), Find<QLabel>("imDelayOut2")->x());
    EXPECT_EQ(Find<QSlider>("isDelayOut3")->value(), 0);
    EXPECT_EQ(window_->Unit().record.Delay(4), 882);
    EXPECT_FALSE(Operations().ControlsUpdating);
    EXPECT_TRUE(UnitReceived(Frame(DelayCommand(1, 5, 882))));
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "38") - before, 1);
    EXPECT_EQ(unit_->Record().Delay(4), 882);
}

TEST_F(DelayViewTest, TextsFollowTheLanguage) {
    test::EnglishAfterTest english;
    window_->SelectLanguage(language::German);
    EXPECT_EQ(Find<QLabel>("lbDelayOutput")->text(), "Ausgang");
    EXPECT_EQ(Find<QLabel>("lbDelayUnit")->text(), "Einheit");
    EXPECT_EQ(Find<QLabel>("lbFftDelayOut")->text(), "Ausgangsdelay");
    EXPECT_EQ(Find<QPushButton>("rzbUnit2")->text(), "ft");
    window_->SelectLanguage(language::English);
    EXPECT_EQ(Find<QLabel>("lbFftDelayOut")->text(), "Output Delay");
}

}  // namespace
}  // namespace korvade
