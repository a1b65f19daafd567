/*
 * Drives the compressor view through its widgets and follows each change to the editor's record,
 * the plot and the virtual unit. A test usually puts known settings into the unit, lets the editor
 * read them, and then types, clicks or moves a slider. What reached the unit is judged by the
 * frames in its journal, so Drain comes before frames are counted. Slider and step changes redraw
 * the plot later, and tests of the curve wait for that, while pressing an output must show its
 * curve at once.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ui/views/CompView.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/StepButtons.h"
#include "ui/widgets/ValueField.h"
#include "ui/views/ViewTable.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

// The command byte of a compressor frame as the journal writes it, in hex.
constexpr const char* kCompCode = "30";

// Every output starts from ratio 1:1.1, knee 6 dB, attack 9 (10 ms), release 99 (100 ms) and a
// threshold of position -20 (-10 dB).
constexpr CompSettings kKnownComp{1, 6, 9, 99, 160};

class CompViewTest : public test::EditorFixture {
  protected:
    // Every case works in the Comp view, opened as its button opens it.
    void SetUp() override {
        EditorFixture::SetUp();
        window_->ShowView(view::Comp);
    }
    // Hides the base's template of the same name, so that object names can be given as plain
    // literals.
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
    CompView& View() { return *dynamic_cast<CompView*>(window_->View(view::Comp)); }
    XYPlot& Plot() { return *Find<XYPlot>("ipComp"); }
    // Return ends the entry as a user would. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void Type(const char* field, const char* text) {
        auto* edit = Find<ValueField>(field);
        ASSERT_NE(edit, nullptr);
        edit->setText(QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The slider position or step value of a control.
    int PositionOf(const char* name) {
        // findChild gives null when the name belongs to another type, so the step buttons are
        // tried next. An unknown name is reported, and the 0 only satisfies the return type.
        if (auto* slider = window_->findChild<QSlider*>(QLatin1String(name))) return slider->value();
        if (auto* steps = window_->findChild<StepButtons*>(QLatin1String(name))) return steps->Position();
        ADD_FAILURE() << "no control " << name;
        return 0;
    }
    // Channels 4 to 7 are Out1 to Out4. Call this before WaitForReadAll, because the values reach
    // the editor through that read.
    void StartFromKnownComps() {
        for (int channel = 4; channel < 8; ++channel) unit_->Record().SetComp(channel, kKnownComp);
    }
    bool DisplayDone() {
        return test::WaitUntil([this] { return !View().RedrawPending(); });
    }
};

// The typing rules themselves are the entry parsers' own; here typed values reach the slider or
// the step buttons, the record and the unit, and a refused one changes nothing.
TEST_F(CompViewTest, TypedValuesReachTheControlsRecordAndUnit) {
    StartFromKnownComps();
    WaitForReadAll();
    Drain();
    // Taken after Drain, so that only frames caused by the entries below are counted.
    long before = CountCommand(unit_->GetJournal(), kCompCode);
    Type("cvdCompThresholdOut1", "25");  // beyond the range: +20 dB
    // Positions are half decibels: 25 dB is held at +20 dB, position 40, which the record stores
    // as 40 + 180 = 220.
    EXPECT_EQ(PositionOf("isCompThresholdOut1"), 40);
    EXPECT_EQ(Find<ValueField>("cvdCompThresholdOut1")->text(), "+20.0dB");
    // After the code 30 come channel 04, ratio 01, knee 06, then attack 9, release 99 (63) and
    // threshold 220 (DC), each in two bytes with the low one first. 0A counts the ten bytes from
    // 30 on, and 8F is the exclusive or of 0A and those ten.
    EXPECT_TRUE(UnitReceived("10 02 00 01 0A 30 04 01 06 09 00 63 00 DC 00 10 03 8F")) << EditsSeen();
    Type("cvdCompRatioOut4", "1:3");
    EXPECT_EQ(PositionOf("udCompRatioOut4"), 7);
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut4")->text(), "1:3.0");
    // Channel 07 with ratio step 07; the threshold is still 160 (A0), as a frame carries the whole
    // setting and not just the changed value.
    EXPECT_TRUE(UnitReceived("10 02 00 01 0A 30 07 07 06 09 00 63 00 A0 00 10 03 F6")) << EditsSeen();
    Type("cvdCompRatioOut2", "2:3");  // a ratio begins with "1"
    EXPECT_EQ(PositionOf("udCompRatioOut2"), 1);
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut2")->text(), "1:1.1");
    Drain();
    // Two frames for three entries: the refused ratio sent nothing.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kCompCode) - before, 2);
    EXPECT_EQ(unit_->Record().Comp(4), (CompSettings{1, 6, 9, 99, 220}));
    EXPECT_EQ(unit_->Record().Comp(7), (CompSettings{7, 6, 9, 99, 160}));
    EXPECT_EQ(unit_->Record().Comp(5), kKnownComp);
    EXPECT_EQ(window_->Unit().record.Comp(7), (CompSettings{7, 6, 9, 99, 160}));
}

TEST_F(CompViewTest, FillingShowsTheRecordAndDrawsOut1) {
    StartFromKnownComps();
    // Replaces Out1's known setting before the read, so the view opens on a curve unlike that of
    // the other outputs.
    unit_->Record().SetComp(4, {15, 0, 9, 99, 160});  // Limit, knee 0, -10 dB
    WaitForReadAll();
    Drain();
    // Both times fill five characters, hence the leading blank before 10ms.
    EXPECT_EQ(Find<ValueField>("cvdCompAttackOut2")->text(), " 10ms");
    EXPECT_EQ(Find<ValueField>("cvdCompReleaseOut2")->text(), "100ms");
    EXPECT_EQ(Find<ValueField>("cvdCompThresholdOut2")->text(), "-10.0dB");
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut2")->text(), "1:1.1");
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut1")->text(), "Limit");
    EXPECT_EQ(Find<ValueField>("cvdCompKneeOut2")->text(), "6dB");
    EXPECT_EQ(View().CompViewOutput(), 4);
    // Points are (output, input) in dB. With knee 0 the two knee points fall together at the
    // threshold of -10, and with Limit an input of 20 still comes out as -10.
    EXPECT_EQ(Plot().CurvePoints(), (std::vector<QPointF>{{-10, 20}, {-10, -10}, {-10, -10}, {-100, -100}}));
    EXPECT_EQ(Plot().MarkerPoints(), (std::vector<QPointF>{{-10.4, -9.8}}));
    EXPECT_EQ(Find<QLabel>("lbCompName")->text(), "Out 1  Compressor");
    EXPECT_EQ(Find<QLabel>("lbHeadCompOut")->text(), "Out 1");
}

TEST_F(CompViewTest, PressingAnOutputDrawsItsCurve) {
    struct Case {
        CompSettings comp;
        std::vector<QPointF> curve;
    };
    // The stored threshold is twice the decibels plus 180, so 140 means -20 dB. In the first case
    // the knee ends at input -20 + 6 = -14, where half of the 6 dB comes out, giving -17, and it
    // begins at -20 - 6 = -26.
    const std::vector<Case> cases = {
        // 1:2, -20 dB, knee 6: 40 dB above the threshold come out as 20.
        {{5, 6, 9, 99, 140}, {{0, 20}, {-17, -14}, {-26, -26}, {-100, -100}}},
        // 1:1: a straight line.
        {{0, 4, 9, 99, 180}, {{20, 20}, {4, 4}, {-4, -4}, {-100, -100}}},
        // Limit at -30 dB with knee 2: the output stays at the threshold.
        {{15, 2, 9, 99, 120}, {{-30, 20}, {-30, -28}, {-32, -32}, {-100, -100}}},
    };
    WaitForReadAll();
    Drain();
    for (const Case& c : cases) {
        window_->Unit().record.SetComp(6, c.comp);
        window_->FillPanelsFromRecord();
        // Choosing an output is no edit: the count must be the same after the press and a Drain.
        std::size_t edits = Edits(unit_->GetJournal()).size();
        QTest::mouseClick(Find<QLabel>("lbCompOut3"), Qt::LeftButton);
        EXPECT_EQ(View().CompViewOutput(), 6);
        // Compared without DisplayDone, so the press itself has to bring the curve up to date.
        EXPECT_EQ(Plot().CurvePoints(), c.curve);
        EXPECT_EQ(Find<QLabel>("lbCompName")->text(), "Out 3  Compressor");
        EXPECT_EQ(Find<QLabel>("lbHeadCompOut")->text(), "Out 3");
        Drain();
        EXPECT_EQ(Edits(unit_->GetJournal()).size(), edits);
    }
    // Its field chooses the output as well.
    QTest::mouseClick(Find<ValueField>("cvdCompKneeOut2"), Qt::LeftButton);
    EXPECT_EQ(View().CompViewOutput(), 5);
}

TEST_F(CompViewTest, ABurstOfChangesRedrawsOnce) {
    StartFromKnownComps();
    WaitForReadAll();
    // Lets the redraw caused by the read finish first; otherwise it would be counted with the
    // burst.
    ASSERT_TRUE(DisplayDone());
    auto* slider = Find<QSlider>("isCompThresholdOut2");
    ASSERT_NE(slider, nullptr);
    int revision = Plot().CurveRevision();
    // The slider already stands at -20, so QSlider signals nothing for the first value; the 20
    // steps after it are real changes.
    for (int position = -20; position <= 20; position += 2) slider->setValue(position);
    // Lowers the knee from 6 to 5. With the slider left at 20, which is +10 dB, the lower knee
    // point lies at 10 - 5 = 5.
    Find<StepButtons>("udCompKneeOut2")->findChild<QToolButton*>(QStringLiteral("btDown"))->click();
    // The curve still waits to be redrawn, but the chosen output has already followed the edited
    // control.
    EXPECT_EQ(Plot().CurveRevision(), revision);
    EXPECT_EQ(View().CompViewOutput(), 5);
    ASSERT_TRUE(DisplayDone());
    EXPECT_EQ(Plot().CurveRevision(), revision + 1);
    // The last state: +10 dB, ratio 1:1.1, knee 5.
    EXPECT_EQ(Plot().CurvePoints()[2], QPointF(5, 5));
    EXPECT_EQ(Find<QLabel>("lbCompName")->text(), "Out 2  Compressor");
    EXPECT_EQ(Find<ValueField>("cvdCompKneeOut2")->text(), "5dB");
    EXPECT_EQ(Find<ValueField>("cvdCompThresholdOut2")->text(), "+10.0dB");
    EXPECT_EQ(window_->Unit().record.Comp(5), (CompSettings{1, 5, 9, 99, 200}));
}

TEST_F(CompViewTest, MetersShowTheOutputsAndTheChosenOne) {
    WaitForReadAll();
    auto* level = Find<SegmentMeter>("pbLevelCompOut");
    auto* limit = Find<SegmentMeter>("pbLimitCompOut");
    ASSERT_TRUE(level && limit);
    EXPECT_EQ(level->SegmentCount(), 8);
    EXPECT_EQ(limit->SegmentCount(), 1);
    LevelState levels;
    // Four different levels and a single lit lamp, so a meter wired to the wrong output shows up.
    // Index 0 is Out1.
    levels.outputs = {8, 2, 4, 6};
    levels.limit = {false, false, true, false};
    window_->LevelsChanged(levels);
    const char* levelNames[] = {"pbLevelCompOut1", "pbLevelCompOut2", "pbLevelCompOut3", "pbLevelCompOut4"};
    const char* limitNames[] = {"pbLimitCompOut1", "pbLimitCompOut2", "pbLimitCompOut3", "pbLimitCompOut4"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Find<SegmentMeter>(levelNames[k])->Lit(), levels.outputs[k]) << levelNames[k];
        EXPECT_EQ(Find<SegmentMeter>(limitNames[k])->Lit(), levels.limit[k] ? 1 : 0) << limitNames[k];
    }
    // Out1 is the chosen output here, with level 8 and its lamp dark.
    EXPECT_EQ(level->Lit(), 8);
    EXPECT_EQ(limit->Lit(), 0);
    // Choosing another output shows its last level and lamp at once.
    QTest::mouseClick(Find<QLabel>("lbCompOut3"), Qt::LeftButton);
    // No new levels arrive between the press and this check, so the view has to remember the last
    // ones for the outputs not chosen.
    EXPECT_EQ(level->Lit(), 4);
    EXPECT_EQ(limit->Lit(), 1);

    // The reset has to clear the pair for the chosen output as well as the meters of the four
    // outputs.
    window_->MetersReset();
    EXPECT_EQ(level->Position(), 0);
    EXPECT_EQ(limit->Position(), 0);
    for (const char* name : levelNames) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
    for (const char* name : limitNames) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
}

}  // namespace
}  // namespace korvade
