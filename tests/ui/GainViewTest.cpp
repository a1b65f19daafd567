/*
 * Checks the Gain view from both ends: what the widgets show and which frames the virtual unit
 * receives. A slider move goes into the window's record and out as a frame, and undo and redo send
 * further frames along the same way. Meter levels come either from the poll on the test clock or
 * straight from the test. The layout tests need the window shown, and the tests that compare gain
 * codes first wait until the unit has been read.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>

#include "EditorFixture.h"
#include "procedures/UnitProcedures.h"
#include "sim/VirtualUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/views/GainView.h"
#include "ui/views/PanelSupport.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/app/UiText.h"

namespace korvade {
namespace {

class GainViewTest : public test::EditorFixture {
  protected:
    // Hides the base class's Find, so names put together as a QString are looked up with
    // EditorFixture::Find.
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
};

TEST_F(GainViewTest, GainSliderShowsTheTextAndSendsTheCode) {
    WaitForReadAll();
    auto* slider = Find<QSlider>("isGainBackupInB");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), -280);
    EXPECT_EQ(slider->maximum(), 120);
    EXPECT_EQ(slider->pageStep(), 6);
    // The code sent is the slider position plus 280: -201 gives 79, which is 4F 00 in the frame,
    // low byte first. The text is not simply a tenth of the position: -201 reads -20.5dB, while
    // -30 reads -3.0dB.
    slider->setValue(-201);
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupInB")->text(), "-20.5dB");
    EXPECT_EQ(window_->Unit().record.Gain(1), 79);
    // The last byte is the exclusive or of all the bytes before it, so it must be worked out again
    // when the gain in this text is changed.
    const std::string frame = "10 02 00 01 04 34 01 4F 00 10 03 7E";
    EXPECT_TRUE(UnitReceived(frame));
    // Input A is not linked and keeps its own gain.
    EXPECT_EQ(Find<QSlider>("isGainBackupInA")->value(), 0);
}

// At the design size every strip shows whole, in both languages, with and without the inputs'
// source switches: each meter (with its lowest mark) ends above its gain field, and the strip's last
// button inside the group.
TEST_F(GainViewTest, EveryStripShowsWholeAtTheDesignSize) {
    window_->show();
    window_->resize(1118, 720);
    auto* group = Find<QWidget>("rzgParamGain");
    ASSERT_NE(group, nullptr);
    for (bool switches : {false, true}) {
        window_->SourceSwitchesShown(switches);
        for (std::string_view language : {language::English, language::German}) {
            window_->SelectLanguage(language);
            // Lets the layout settle after the change of switches and language; without it the
            // rectangles below could still be those of the previous round.
            QCoreApplication::processEvents();
            for (int channel = 0; channel < 8; ++channel) {
                const QString suffix = ChannelSuffix(channel);
                SCOPED_TRACE(suffix.toStdString() + (switches ? " with source switches " : " ") + std::string(language));
                auto* meter = EditorFixture::Find<SegmentMeter>(QStringLiteral("pbLevelBackup") + suffix);
                auto* field = EditorFixture::Find<QLineEdit>(QStringLiteral("cvdGainBackup") + suffix);
                auto* phase = EditorFixture::Find<QWidget>(QStringLiteral("rzbPhaseBackup") + suffix);
                ASSERT_TRUE(meter && field && phase);
                auto* column = dynamic_cast<MeterColumn*>(meter->parentWidget());
                ASSERT_NE(column, nullptr);
                // The column, meter and field may have different parents, so their rectangles are
                // brought into the window's coordinates before they are compared.
                const QRect columnArea(column->mapTo(window_.get(), QPoint(0, 0)), column->size());
                const QRect meterArea(meter->mapTo(window_.get(), QPoint(0, 0)), meter->size());
                const QRect fieldArea(field->mapTo(window_.get(), QPoint(0, 0)), field->size());
                EXPECT_GE(column->height(), column->minimumSizeHint().height()) << "the meter is not squeezed";
                // QRect::bottom() is the last row inside the rectangle, so the strict comparison
                // demands that the two share no row.
                EXPECT_LT(meterArea.bottom(), fieldArea.top());
                EXPECT_LT(columnArea.bottom(), fieldArea.top());
                const MeterColumn::Mark& lowest = column->ScaleMarks().back();
                EXPECT_LE(lowest.rect.bottom(), column->height() - 1) << lowest.text.toStdString();
                // Mapped to the group and not to the window, because contentsRect() is given in
                // the group's own coordinates.
                const QRect phaseArea(phase->mapTo(group, QPoint(0, 0)), phase->size());
                EXPECT_LE(phaseArea.bottom(), group->contentsRect().bottom());
            }
        }
    }
    window_->SelectLanguage(language::English);
}

TEST_F(GainViewTest, SourceSwitchesReplaceTheTitles) {
    auto* title = Find<QLabel>("lbGainBackupInA");
    auto* sourceB = Find<QRadioButton>("rzrSwitchBInA");
    ASSERT_TRUE(title && sourceB);
    // A child of a window that is not shown reports isVisible() as false, so without this the
    // first check would fail whatever the view does.
    window_->show();
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(sourceB->isVisible());
    window_->SourceSwitchesShown(true);
    EXPECT_FALSE(title->isVisible());
    EXPECT_TRUE(sourceB->isVisible());
    EXPECT_EQ(sourceB->text(), "DInA");
}

TEST_F(GainViewTest, MetersMoveWithPinkNoiseAndResetOffLine) {
    WaitForReadAll();
    auto* inA = Find<SegmentMeter>("pbLevelBackupInA");
    auto* out1 = Find<SegmentMeter>("pbLevelBackupOut1");
    ASSERT_TRUE(inA && out1);
    EXPECT_EQ(inA->SegmentCount(), 9);
    EXPECT_EQ(out1->SegmentCount(), 8);
    EXPECT_EQ(Find<SegmentMeter>("pbLimitBackupOut1")->SegmentCount(), 1);
    EXPECT_EQ(inA->Position(), 0);
    SelectTestSignal(window_->GetSession(), 1, 0);
    // Levels reach the meters through the level poll, and that needs the test clock to move;
    // merely running the event loop would not bring them.
    ASSERT_TRUE(RunClockUntil([&] { return inA->Position() > 0; }));
    EXPECT_GT(inA->Lit(), 0);

    LevelState levels;
    // From here on the levels are handed to the window directly while the clock stands still, so
    // no poll replaces them. The values 9 and 8 light every segment of an input and an output
    // meter.
    levels.inputs = {9, 0, 0, 2};
    levels.outputs = {0, 0, 8, 0};
    levels.limit = {false, false, true, false};
    window_->LevelsChanged(levels);
    EXPECT_EQ(inA->Lit(), 9);
    EXPECT_EQ(Find<SegmentMeter>("pbLevelBackupInD")->Lit(), 2);
    EXPECT_EQ(Find<SegmentMeter>("pbLevelBackupOut3")->Lit(), 8);
    EXPECT_EQ(Find<SegmentMeter>("pbLimitBackupOut3")->Lit(), 1);
    EXPECT_EQ(Find<SegmentMeter>("pbLimitBackupOut1")->Lit(), 0);

    window_->MetersReset();
    for (const char* name : {"pbLevelBackupInA", "pbLevelBackupInD", "pbLevelBackupOut3", "pbLimitBackupOut3"})
        EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
}

// How many times the unit received exactly this frame.
long Received(const VirtualUnit& unit, const std::string& frame) {
    const auto& lines = unit.GetJournal().Lines();
    return std::count(lines.begin(), lines.end(), frame);
}

TEST_F(GainViewTest, UndoAndRedoOfAGainEditSendTheOldAndTheNewCode) {
    // Set before the read, so that the window starts from code 250, slider position 250 - 280 =
    // -30, and undo has a value to return to that differs from the default.
    unit_->Record().SetGain(1, 250);  // InB at -3.0 dB
    WaitForReadAll();
    QAction* undo = window_->Menu().Action("Undo");
    QAction* redo = window_->Menu().Action("Redo");
    auto* slider = Find<QSlider>("isGainBackupInB");
    ASSERT_TRUE(undo && redo && slider);
    EXPECT_FALSE(undo->isEnabled()) << "the read of the unit is nothing to undo";
    EXPECT_FALSE(redo->isEnabled());

    const std::string edited = "10 02 00 01 04 34 01 4F 00 10 03 7E";  // code 79, -20.5 dB
    const std::string before = "10 02 00 01 04 34 01 FA 00 10 03 CB";  // code 250
    slider->setValue(-201);
    ASSERT_TRUE(UnitReceived(edited));
    EXPECT_TRUE(undo->isEnabled());

    undo->trigger();
    EXPECT_TRUE(UnitReceived(before)) << EditsSeen();
    EXPECT_EQ(slider->value(), -30);
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupInB")->text(), "-3.0dB");
    // The gain edit was the only step, so one undo empties the list and leaves just the redo.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    Drain();
    EXPECT_EQ(unit_->Record().Gain(1), 250);

    redo->trigger();
    // The edited frame is already in the journal from the first edit, so UnitReceived would
    // succeed at once; only a count of two proves that redo sent it again.
    EXPECT_TRUE(test::WaitUntil([&] { return Received(*unit_, edited) == 2; })) << EditsSeen();
    EXPECT_EQ(slider->value(), -201);
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupInB")->text(), "-20.5dB");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Redo must not send the old code once more on its way to the new one.
    EXPECT_EQ(Received(*unit_, before), 1);
}

TEST_F(GainViewTest, ControlZUndoesAndControlShiftZRedoes) {
    WaitForReadAll();
    window_->show();
    window_->activateWindow();
    // The shortcuts act only in the active window, so keys sent before the activation could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* slider = Find<QSlider>("isGainBackupInC");
    const int position = slider->value();
    const std::uint16_t code = unit_->Record().Gain(2);
    slider->setValue(-201);
    // The slider moves at once but the frame takes the event loop to arrive, so the unit's record
    // is read only after everything queued has been answered.
    Drain();
    EXPECT_EQ(unit_->Record().Gain(2), 79);
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(slider->value(), position);
    Drain();
    EXPECT_EQ(unit_->Record().Gain(2), code);
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), -201);
    Drain();
    EXPECT_EQ(unit_->Record().Gain(2), 79);
}

}  // namespace
}  // namespace korvade
