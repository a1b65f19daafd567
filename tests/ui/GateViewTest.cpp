/*
 * Checks the Gate view, where four inputs share one plot and one large meter that follow the
 * chosen input. Typed values and slider moves go into the window's record and to the virtual unit,
 * while choosing an input only changes what is shown. Most tests prepare the unit's gates first,
 * wait for the read and then drain the link, so that the frames they count come from their own
 * actions.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ui/views/GateView.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/ValueField.h"
#include "ui/views/ViewTable.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

// Two hex digits as text, because CountCommand compares it with the command as it is written in
// the journal lines.
constexpr const char* kGateCode = "3E";

class GateViewTest : public test::EditorFixture {
  protected:
    // Every case works in the Gate view, opened as its button opens it.
    void SetUp() override {
        // Must come first, since it creates the window used on the next line.
        EditorFixture::SetUp();
        window_->ShowView(view::Gate);
    }
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
    GateView& View() { return *dynamic_cast<GateView*>(window_->View(view::Gate)); }
    const XYPlot& Plot() { return *Find<XYPlot>("ipGate"); }
    // Types into a value field and presses Enter.
    void Type(const char* field, const char* text) {
        auto* edit = Find<ValueField>(field);
        ASSERT_NE(edit, nullptr);
        edit->setText(QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Every input starts from a known gate: threshold position -80, attack 50, hold 20, release 300.
    void StartFromKnownGates() {
        // The order is attack, release, hold, threshold, which differs from the order in the
        // comment above. The threshold is stored as the slider position plus 180, so 100 stands
        // for position -80.
        for (int input = 0; input < 4; ++input) unit_->Record().SetGate(input, {50, 300, 20, 100});
    }
};

// The typing rules themselves are the entry parsers' own; here a typed value reaches the slider,
// the record and the unit, and a refused one changes nothing.
TEST_F(GateViewTest, ATypedValueReachesSliderRecordAndUnit) {
    StartFromKnownGates();
    WaitForReadAll();
    Drain();
    long before = CountCommand(unit_->GetJournal(), kGateCode);
    Type("cvdGateThresholdInB", "-12.7dB");
    // Threshold positions are half decibels: -12.7 dB would be -25.4, becomes -25 and is written
    // back as -12.5dB. In the record this is -25 + 180 = 155.
    EXPECT_EQ(Find<QSlider>("isGateThresholdInB")->value(), -25);
    EXPECT_EQ(Find<ValueField>("cvdGateThresholdInB")->text(), "-12.5dB");
    EXPECT_EQ(window_->Unit().record.Gate(1), (GateSettings{50, 300, 20, 155}));
    // One changed value sends all four of that input, each as two bytes with the low byte first:
    // 32 00 is 50, 2C 01 is 300, 14 00 is 20 and 9B 00 is 155.
    EXPECT_TRUE(UnitReceived("10 02 00 01 0A 3E 01 32 00 2C 01 14 00 9B 00 10 03 A5")) << EditsSeen();
    Type("cvdGateReleaseInD", "12 ms");  // the blank is refused
    EXPECT_EQ(Find<QSlider>("isGateReleaseInD")->value(), 300);
    EXPECT_EQ(Find<ValueField>("cvdGateReleaseInD")->text(), "301ms");
    Drain();
    // Exactly one more frame than before: the accepted threshold was sent once and the refused
    // release not at all.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kGateCode) - before, 1);
    EXPECT_EQ(unit_->Record().Gate(1), (GateSettings{50, 300, 20, 155}));
    EXPECT_EQ(unit_->Record().Gate(3), (GateSettings{50, 300, 20, 100}));
}

TEST_F(GateViewTest, PlotShowsTheCurveOfTheChosenInputAndChoosingSendsNothing) {
    StartFromKnownGates();
    unit_->Record().SetGate(0, {50, 300, 20, 0});    // threshold position -180: -90 dB
    unit_->Record().SetGate(2, {50, 300, 20, 160});  // -10 dB
    WaitForReadAll();
    Drain();
    EXPECT_EQ(View().GateViewInput(), 0);
    // The curve runs along the diagonal from 20 down to the threshold and stays level from there
    // to -100. The marker lies slightly off that corner, by -0.4 and +0.2, for both thresholds
    // tested here.
    EXPECT_EQ(Plot().CurvePoints(), (std::vector<QPointF>{{20, 20}, {-90, -90}, {-100, -90}}));
    EXPECT_EQ(Plot().MarkerPoints(), (std::vector<QPointF>{{-90.4, -89.8}}));
    EXPECT_EQ(Find<QLabel>("lbGateName")->text(), "In A  Gate");
    EXPECT_EQ(Find<QLabel>("lbHeadGateIn")->text(), "In A");

    // Taken after the drain above and compared after another one, so a frame that the click had
    // queued would be counted.
    std::size_t edits = Edits(unit_->GetJournal()).size();
    QTest::mouseClick(Find<QLabel>("lbGateInC"), Qt::LeftButton);
    EXPECT_EQ(View().GateViewInput(), 2);
    EXPECT_EQ(window_->Unit().record.Gate(2), (GateSettings{50, 300, 20, 160}));
    EXPECT_EQ(Plot().CurvePoints(), (std::vector<QPointF>{{20, 20}, {-10, -10}, {-100, -10}}));
    EXPECT_EQ(Plot().MarkerPoints(), (std::vector<QPointF>{{-10.4, -9.8}}));
    EXPECT_EQ(Find<QLabel>("lbGateName")->text(), "In C  Gate");
    EXPECT_EQ(Find<QLabel>("lbHeadGateIn")->text(), "In C");
    Drain();
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), edits);
    // A press on a slider or a field chooses its input too.
    QTest::mousePress(Find<QSlider>("isGateHoldInD"), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(Find<QSlider>("isGateHoldInD"), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(View().GateViewInput(), 3);
    QTest::mouseClick(Find<ValueField>("cvdGateAttackInB"), Qt::LeftButton);
    EXPECT_EQ(View().GateViewInput(), 1);

    // Moving a threshold redraws at once for its input.
    Find<QSlider>("isGateThresholdInD")->setValue(-31);
    EXPECT_EQ(View().GateViewInput(), 3);
    EXPECT_EQ(Plot().CurvePoints()[1], QPointF(-15.5, -15.5));
    EXPECT_EQ(Find<ValueField>("cvdGateThresholdInD")->text(), "-15.5dB");
}

TEST_F(GateViewTest, MetersShowTheInputsAndTheChosenOne) {
    WaitForReadAll();
    auto* selected = Find<SegmentMeter>("pbLevelGateIn");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->SegmentCount(), 9);
    LevelState levels;
    // Four different levels, so a meter wired to the wrong input is noticed. The large meter shows
    // 9 because input A is the one chosen at the start.
    levels.inputs = {9, 1, 5, 3};
    window_->LevelsChanged(levels);
    const char* names[] = {"pbLevelGateInA", "pbLevelGateInB", "pbLevelGateInC", "pbLevelGateInD"};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(Find<SegmentMeter>(names[k])->Lit(), levels.inputs[k]) << names[k];
    EXPECT_EQ(selected->Lit(), 9);
    // Choosing another input shows its last level at once.
    QTest::mouseClick(Find<QLabel>("lbGateInC"), Qt::LeftButton);
    // No new levels were handed over since the last check, so the 5 of input C has to come from
    // values kept in the window.
    EXPECT_EQ(selected->Lit(), 5);
    levels.inputs = {0, 0, 2, 7};
    window_->LevelsChanged(levels);
    EXPECT_EQ(selected->Lit(), 2);

    window_->MetersReset();
    EXPECT_EQ(selected->Position(), 0);
    for (const char* name : names) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
}

TEST_F(GateViewTest, FillingReturnsThePlotToInputA) {
    WaitForReadAll();
    QTest::mouseClick(Find<QLabel>("lbGateInD"), Qt::LeftButton);
    ASSERT_EQ(View().GateViewInput(), 3);
    // Changes the window's own record and not the unit's, so only the refill below can bring the
    // value to the plot: 170 - 180 is position -10, or -5 dB.
    window_->Unit().record.SetGate(0, {0, 0, 500, 170});  // -5 dB
    window_->FillPanelsFromRecord();
    EXPECT_EQ(View().GateViewInput(), 0);
    EXPECT_EQ(Plot().CurvePoints()[1], QPointF(-5, -5));
    EXPECT_EQ(Find<QLabel>("lbGateName")->text(), "In A  Gate");
}

}  // namespace
}  // namespace korvade
