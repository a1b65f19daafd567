/*
 * Drives the editor's main window and checks that an output's page agrees with the other views,
 * the record and the unit. A control is found by object name, then moved or fed with levels. The
 * outcome is read from the widgets, from the window's record and from the unit's journal. Edits
 * travel to the unit through a queue, so Drain comes before anything is read from the unit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "EditorFixture.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/mainwindow/MainMenu.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

class OutputPageTest : public test::EditorFixture {
  protected:
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
};

TEST_F(OutputPageTest, GainOnThePageAndInTheGainViewMoveTogether) {
    WaitForReadAll();
    window_->ShowView(6);  // Out3's page
    auto* backup = Find<QSlider>("isGainBackupOut3");
    auto* page = Find<QSlider>("isGainOut3");
    ASSERT_TRUE(backup && page);
    // Slider positions are tenths of a dB, so -46 shows as -4.6dB in both views.
    backup->setValue(-46);
    Drain();  // so the next position does not replace this one in the queue
    EXPECT_EQ(page->value(), -46);
    EXPECT_EQ(Find<QLineEdit>("cvdGainOut3")->text(), "-4.6dB");
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupOut3")->text(), "-4.6dB");
    page->setValue(12);
    EXPECT_EQ(backup->value(), 12);
    // Position 12 is held in the record as code 292.
    EXPECT_EQ(window_->Unit().record.Gain(6), 292);
    Drain();
    EXPECT_EQ(unit_->Record().Gain(6), 292);
    // Two positions were set, one on each slider; the slider that merely follows must not send a
    // command of its own.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "34"), 2) << "one command per position";
}

TEST_F(OutputPageTest, MetersAndLampFollowTheLevels) {
    window_->ShowView(5);  // Out2's page
    LevelState levels;
    levels.outputs = {0, 5, 0, 0};
    levels.limit = {false, true, false, false};
    window_->LevelsChanged(levels);
    EXPECT_EQ(Find<SegmentMeter>("pbLevelOut2")->Lit(), 5);
    EXPECT_EQ(Find<SegmentMeter>("pbLimitOut2")->Lit(), 1);
    window_->MetersReset();
    EXPECT_EQ(Find<SegmentMeter>("pbLevelOut2")->Position(), 0);
    EXPECT_EQ(Find<SegmentMeter>("pbLimitOut2")->Position(), 0);
}

TEST_F(OutputPageTest, FillShowsThePresetNumberAndTheMemoryMode) {
    WaitForReadAll();
    Drain();
    window_->Unit().record.SetWord(rec::MemoryMode, 1);
    window_->GetSession().SetCurrentPresetNumber(0);
    // Counted after the direct changes above, so only an edit caused by the fill itself could
    // raise it.
    std::size_t before = Edits(unit_->GetJournal()).size();
    window_->FillPanelsFromRecord();
    EXPECT_EQ(Find<QLabel>("lbPstNum")->text(), "F00");
    EXPECT_FALSE(window_->Menu().Action("Memorize")->isChecked());
    EXPECT_TRUE(window_->Menu().Action("Forget")->isChecked());
    EXPECT_FALSE(window_->Menu().Action("U01")->isChecked());
    Drain();
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), before);
}

}  // namespace
}  // namespace korvade
