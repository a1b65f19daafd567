#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "EditorFixture.h"
#include "procedures/UnitProcedures.h"
#include "sim/VirtualUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/views/GainView.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/app/UiText.h"

namespace korvade {
namespace {

class GainViewTest : public test::EditorFixture {
  protected:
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
    slider->setValue(-201);
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupInB")->text(), "-20.5dB");
    EXPECT_EQ(window_->Unit().record.Gain(1), 79);
    const std::string frame = "10 02 00 01 04 34 01 4F 00 10 03 7E";
    EXPECT_TRUE(UnitReceived(frame));
    // Input A is not linked and keeps its own gain.
    EXPECT_EQ(Find<QSlider>("isGainBackupInA")->value(), 0);
}

TEST_F(GainViewTest, SourceSwitchesReplaceTheTitles) {
    auto* title = Find<QLabel>("lbGainBackupInA");
    auto* sourceB = Find<QRadioButton>("rzrSwitchBInA");
    ASSERT_TRUE(title && sourceB);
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
    ASSERT_TRUE(RunClockUntil([&] { return inA->Position() > 0; }));
    EXPECT_GT(inA->Lit(), 0);

    LevelState levels;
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

}  // namespace
}  // namespace korvade
