#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "protocol/Commands.h"
#include "sim/UnitFrame.h"
#include "ui/views/GateView.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/app/ProductInfo.h"
#include "ui/widgets/ValueField.h"
#include "ui/mainwindow/ViewTable.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

constexpr const char* kGateCode = "3E";

std::string GateFrame(int channel, const GateSettings& gate) {
    return HexLine(GateCommand(1, static_cast<std::uint8_t>(channel), gate.attack, gate.release, gate.hold,
                               gate.threshold)
                       .BuildFrame());
}

class GateViewTest : public test::EditorFixture {
  protected:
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
        for (int input = 0; input < 4; ++input) unit_->Record().SetGate(input, {50, 300, 20, 100});
    }
};

TEST_F(GateViewTest, TypedValuesFollowTheFieldRules) {
    StartFromKnownGates();
    WaitForReadAll();
    Drain();
    struct Case {
        int input;
        const char* field;
        const char* slider;
        const char* typed;
        int position;
        const char* text;
        bool sends;
    };
    const std::vector<Case> cases = {
        {0, "cvdGateThresholdInA", "isGateThresholdInA", "5", 0, "+0.0dB", true},  // 10 is beyond the slider
        {1, "cvdGateThresholdInB", "isGateThresholdInB", "-12.7dB", -25, "-12.5dB", true},
        {2, "cvdGateThresholdInC", "isGateThresholdInC", "-40", -80, "-40.0dB", false},  // the current value
        {0, "cvdGateAttackInA", "isGateAttackInA", "0", 0, "1ms", true},
        {1, "cvdGateHoldInB", "isGateHoldInB", "12.9ms", 11, "12ms", true},
        {2, "cvdGateReleaseInC", "isGateReleaseInC", "99999", 2999, "3000ms", true},
        {3, "cvdGateReleaseInD", "isGateReleaseInD", "12 ms", 300, "301ms", false},  // the blank is refused
        {3, "cvdGateAttackInD", "isGateAttackInD", "51", 50, "51ms", false},         // the current value
    };
    long sent = 0;
    long before = CountCommand(unit_->GetJournal(), kGateCode);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        Type(c.field, c.typed);
        EXPECT_EQ(Find<QSlider>(c.slider)->value(), c.position);
        EXPECT_EQ(Find<ValueField>(c.field)->text(), c.text);
        if (c.sends) {
            ++sent;
            // Waiting for each frame keeps the link from replacing one by the next.
            EXPECT_TRUE(UnitReceived(GateFrame(c.input, window_->Unit().record.Gate(c.input))));
        }
    }
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kGateCode) - before, sent);
    EXPECT_EQ(unit_->Record().Gate(0), (GateSettings{0, 300, 20, 180}));
    EXPECT_EQ(unit_->Record().Gate(1), (GateSettings{50, 300, 11, 155}));
    EXPECT_EQ(unit_->Record().Gate(2), (GateSettings{50, 2999, 20, 100}));
    EXPECT_EQ(unit_->Record().Gate(3), (GateSettings{50, 300, 20, 100}));
}

TEST_F(GateViewTest, PlotShowsTheCurveOfTheChosenInputAndChoosingSendsNothing) {
    StartFromKnownGates();
    unit_->Record().SetGate(0, {50, 300, 20, 0});    // threshold position -180: -90 dB
    unit_->Record().SetGate(2, {50, 300, 20, 160});  // -10 dB
    WaitForReadAll();
    Drain();
    EXPECT_EQ(View().GateViewInput(), 0);
    EXPECT_EQ(Plot().CurvePoints(), (std::vector<QPointF>{{20, 20}, {-90, -90}, {-100, -90}}));
    EXPECT_EQ(Plot().MarkerPoints(), (std::vector<QPointF>{{-90.4, -89.8}}));
    EXPECT_EQ(Find<QLabel>("lbGateName")->text(), "In A  Gate");
    EXPECT_EQ(Find<QLabel>("lbHeadGateIn")->text(), "In A");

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

TEST_F(GateViewTest, LinkedFollowerMovesWithOneCommand) {
    StartFromKnownGates();
    unit_->Record().SetLinkMask(0, 0b0101);  // InC follows InA
    unit_->Record().SetLinkMask(2, 0);
    WaitForReadAll();
    Drain();
    long before = CountCommand(unit_->GetJournal(), kGateCode);
    Find<QSlider>("isGateAttackInA")->setValue(98);
    EXPECT_EQ(Find<QSlider>("isGateAttackInC")->value(), 98);
    EXPECT_EQ(Find<ValueField>("cvdGateAttackInC")->text(), "99ms");
    EXPECT_EQ(Find<QSlider>("isGateAttackInB")->value(), 50);
    EXPECT_TRUE(UnitReceived(GateFrame(0, {98, 300, 20, 100})));
    // Typing into the follower moves the leader.
    Type("cvdGateThresholdInC", "-20");
    EXPECT_EQ(Find<QSlider>("isGateThresholdInA")->value(), -40);
    EXPECT_EQ(Find<ValueField>("cvdGateThresholdInA")->text(), "-20.0dB");
    EXPECT_FALSE(Operations().ControlsUpdating);
    EXPECT_EQ(window_->Unit().record.Gate(0), (GateSettings{98, 300, 20, 140}));
    EXPECT_EQ(window_->Unit().record.Gate(2), (GateSettings{98, 300, 20, 140}));
    Drain();
    EXPECT_TRUE(UnitReceived(GateFrame(2, {98, 300, 20, 140})));
    // One command per edit, for the edited channel alone.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kGateCode) - before, 2);
}

TEST_F(GateViewTest, MetersShowTheInputsAndTheChosenOne) {
    WaitForReadAll();
    auto* selected = Find<SegmentMeter>("pbLevelGateIn");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->SegmentCount(), 9);
    LevelState levels;
    levels.inputs = {9, 1, 5, 3};
    window_->LevelsChanged(levels);
    const char* names[] = {"pbLevelGateInA", "pbLevelGateInB", "pbLevelGateInC", "pbLevelGateInD"};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(Find<SegmentMeter>(names[k])->Lit(), levels.inputs[k]) << names[k];
    EXPECT_EQ(selected->Lit(), 9);
    // Choosing another input shows its last level at once.
    QTest::mouseClick(Find<QLabel>("lbGateInC"), Qt::LeftButton);
    EXPECT_EQ(selected->Lit(), 5);
    levels.inputs = {0, 0, 2, 7};
    window_->LevelsChanged(levels);
    EXPECT_EQ(selected->Lit(), 2);

    window_->MetersReset();
    EXPECT_EQ(selected->Position(), 0);
    for (const char* name : names) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
}

// The vertical centre of a widget and of a meter segment, in the window's coordinates.
int CentreIn(const QWidget* widget, const QWidget* window) {
    return widget->mapTo(window, QPoint(0, 0)).y() + widget->height() / 2;
}
int SegmentCentreIn(const SegmentMeter* bar, int k, const QWidget* window) {
    return bar->mapTo(window, QPoint(0, 0)).y() + bar->SegmentTop(k) + bar->SegmentHeight() / 2;
}

TEST_F(GateViewTest, MetersGrowWithTheWindowAndKeepTheirScale) {
    window_->resize(kDesignWidth, kDesignHeight);
    window_->show();
    window_->ShowView(view::Gate);
    QCoreApplication::processEvents();
    auto* bar = Find<SegmentMeter>("pbLevelGateInB");
    auto* selected = Find<SegmentMeter>("pbLevelGateIn");
    ASSERT_TRUE(bar && selected);
    EXPECT_EQ(bar->height(), 208);
    EXPECT_EQ(selected->height(), 208);
    int top = bar->mapTo(window_.get(), QPoint(0, 0)).y();

    window_->resize(kDesignWidth, kDesignHeight + 90);
    QCoreApplication::processEvents();
    // A meter's top moves down by a ninth of the growth, its bottom by the whole growth.
    EXPECT_EQ(bar->height(), 208 + 80);
    EXPECT_EQ(selected->height(), 208 + 80);
    EXPECT_EQ(bar->mapTo(window_.get(), QPoint(0, 0)).y(), top + 10);
    for (const char* name : {"pbLevelGateInB", "pbLevelGateIn"}) {
        auto* meter = Find<SegmentMeter>(name);
        const auto& labels = dynamic_cast<MeterColumn*>(meter->parentWidget())->ScaleLabels();
        ASSERT_EQ(static_cast<int>(labels.size()), meter->SegmentCount());
        for (int k = 0; k < meter->SegmentCount(); ++k) {
            EXPECT_NEAR(CentreIn(labels[static_cast<std::size_t>(k)], window_.get()),
                        SegmentCentreIn(meter, k, window_.get()), 1)
                << name << " mark " << k;
        }
    }
}

TEST_F(GateViewTest, FillingShowsTheRecordWithoutSending) {
    WaitForReadAll();
    Drain();
    QTest::mouseClick(Find<QLabel>("lbGateInD"), Qt::LeftButton);
    PresetRecord& record = window_->Unit().record;
    record.SetGate(1, {998, 2999, 9, 179});
    record.SetGate(0, {0, 0, 500, 170});
    std::size_t edits = Edits(unit_->GetJournal()).size();
    window_->FillPanelsFromRecord();
    EXPECT_EQ(Find<QSlider>("isGateThresholdInB")->value(), -1);
    EXPECT_EQ(Find<ValueField>("cvdGateThresholdInB")->text(), "-0.5dB");
    EXPECT_EQ(Find<ValueField>("cvdGateAttackInB")->text(), "999ms");
    EXPECT_EQ(Find<ValueField>("cvdGateHoldInB")->text(), "10ms");
    EXPECT_EQ(Find<ValueField>("cvdGateReleaseInB")->text(), "3000ms");
    // The plot goes back to input A.
    EXPECT_EQ(View().GateViewInput(), 0);
    EXPECT_EQ(Plot().CurvePoints()[1], QPointF(-5, -5));
    Drain();
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), edits);
}

TEST_F(GateViewTest, GermanRelabelsTheGateView) {
    test::EnglishAfterTest english;
    QTest::mouseClick(Find<QLabel>("lbGateInB"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>("lbGateThresholdInA")->text(), "Threshold");
    window_->SelectLanguage(language::German);
    EXPECT_EQ(Find<QLabel>("lbGateThresholdInA")->text(), "Schwelle");
    EXPECT_EQ(Find<QLabel>("lbGateThresholdInD")->text(), "Schwelle");
    EXPECT_EQ(Find<QLabel>("lbGateHoldInC")->text(), "Hold");
    // The title keeps naming the input the plot shows.
    EXPECT_EQ(Find<QLabel>("lbGateName")->text(), "In B  Gate");
    window_->SelectLanguage(language::English);
    EXPECT_EQ(Find<QLabel>("lbGateThresholdInA")->text(), "Threshold");
    EXPECT_EQ(Find<QLabel>("lbGateReleaseInA")->text(), "Release");
    EXPECT_EQ(Find<QLabel>("lbGateAttackInA")->text(), "Attack");
}

}  // namespace
}  // namespace korvade
