#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "protocol/Commands.h"
#include "sim/UnitFrame.h"
#include "ui/views/CompView.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/app/ProductInfo.h"
#include "ui/widgets/StepButtons.h"
#include "ui/widgets/ValueField.h"
#include "ui/mainwindow/ViewTable.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {
namespace {

using test::CountCommand;
using test::Edits;

constexpr const char* kCompCode = "30";

std::string CompFrame(int channel, const CompSettings& comp) {
    return HexLine(CompCommand(1, static_cast<std::uint8_t>(channel), comp.ratio, comp.knee, comp.attack,
                               comp.release, comp.threshold)
                       .BuildFrame());
}

// Every output starts from ratio 1:1.1, knee 6 dB, attack 9 (10 ms), release 99 (100 ms) and a
// threshold of position -20 (-10 dB).
constexpr CompSettings kKnownComp{1, 6, 9, 99, 160};

class CompViewTest : public test::EditorFixture {
  protected:
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
    CompView& View() { return *dynamic_cast<CompView*>(window_->View(view::Comp)); }
    XYPlot& Plot() { return *Find<XYPlot>("ipComp"); }
    void Type(const char* field, const char* text) {
        auto* edit = Find<ValueField>(field);
        ASSERT_NE(edit, nullptr);
        edit->setText(QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The slider position or step value of a control.
    int PositionOf(const char* name) {
        if (auto* slider = window_->findChild<QSlider*>(QLatin1String(name))) return slider->value();
        if (auto* steps = window_->findChild<StepButtons*>(QLatin1String(name))) return steps->Position();
        ADD_FAILURE() << "no control " << name;
        return 0;
    }
    void StartFromKnownComps() {
        for (int channel = 4; channel < 8; ++channel) unit_->Record().SetComp(channel, kKnownComp);
    }
    bool DisplayDone() {
        auto* timer = window_->findChild<QTimer*>(QStringLiteral("tmCompDisp"));
        return test::RunUntil([timer] { return !timer->isActive(); });
    }
};

TEST_F(CompViewTest, TypedValuesFollowTheFieldRules) {
    StartFromKnownComps();
    WaitForReadAll();
    Drain();
    struct Case {
        int channel;
        const char* field;
        const char* control;
        const char* typed;
        int position;
        const char* text;
        bool sends;
    };
    const std::vector<Case> cases = {
        {4, "cvdCompThresholdOut1", "isCompThresholdOut1", "25", 40, "+20.0dB", true},
        {5, "cvdCompThresholdOut2", "isCompThresholdOut2", "-95", -180, "-90.0dB", true},
        {6, "cvdCompReleaseOut3", "isCompReleaseOut3", "5000", 2999, "3000ms", true},
        {7, "cvdCompAttackOut4", "isCompAttackOut4", "10", 9, "10ms", false},  // the current value, unpadded
        {7, "cvdCompRatioOut4", "udCompRatioOut4", "1:3", 7, "1:3.0", true},
        {4, "cvdCompRatioOut1", "udCompRatioOut1", "2:3", 1, "1:1.1", false},  // must begin with "1"
        {5, "cvdCompRatioOut2", "udCompRatioOut2", "25", 15, "Limit", true},
        {6, "cvdCompKneeOut3", "udCompKneeOut3", "3", 3, "3dB", true},
        {7, "cvdCompKneeOut4", "udCompKneeOut4", "6dB", 6, "6dB", false},  // the current value
        {4, "cvdCompKneeOut1", "udCompKneeOut1", "40", 12, "12dB", true},
    };
    long sent = 0;
    long before = CountCommand(unit_->GetJournal(), kCompCode);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        Type(c.field, c.typed);
        EXPECT_EQ(PositionOf(c.control), c.position);
        EXPECT_EQ(Find<ValueField>(c.field)->text(), c.text);
        if (c.sends) {
            ++sent;
            // Waiting for each frame keeps the link from replacing one by the next.
            EXPECT_TRUE(UnitReceived(CompFrame(c.channel, window_->Unit().record.Comp(c.channel))));
        }
    }
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kCompCode) - before, sent);
    EXPECT_EQ(unit_->Record().Comp(4), (CompSettings{1, 12, 9, 99, 220}));
    EXPECT_EQ(unit_->Record().Comp(5), (CompSettings{15, 6, 9, 99, 0}));
    EXPECT_EQ(unit_->Record().Comp(6), (CompSettings{1, 3, 9, 2999, 160}));
    EXPECT_EQ(unit_->Record().Comp(7), (CompSettings{7, 6, 9, 99, 160}));
}

TEST_F(CompViewTest, FillingShowsTheRecordAndDrawsOut1) {
    StartFromKnownComps();
    unit_->Record().SetComp(4, {15, 0, 9, 99, 160});  // Limit, knee 0, -10 dB
    WaitForReadAll();
    Drain();
    EXPECT_EQ(Find<ValueField>("cvdCompAttackOut2")->text(), " 10ms");
    EXPECT_EQ(Find<ValueField>("cvdCompReleaseOut2")->text(), "100ms");
    EXPECT_EQ(Find<ValueField>("cvdCompThresholdOut2")->text(), "-10.0dB");
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut2")->text(), "1:1.1");
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut1")->text(), "Limit");
    EXPECT_EQ(Find<ValueField>("cvdCompKneeOut2")->text(), "6dB");
    EXPECT_EQ(View().CompViewOutput(), 4);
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
        std::size_t edits = Edits(unit_->GetJournal()).size();
        QTest::mouseClick(Find<QLabel>("lbCompOut3"), Qt::LeftButton);
        EXPECT_EQ(View().CompViewOutput(), 6);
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
    ASSERT_TRUE(DisplayDone());
    auto* slider = Find<QSlider>("isCompThresholdOut2");
    auto* timer = window_->findChild<QTimer*>(QStringLiteral("tmCompDisp"));
    ASSERT_TRUE(slider && timer);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 1);
    int revision = Plot().CurveRevision();
    for (int position = -20; position <= 20; position += 2) slider->setValue(position);
    Find<StepButtons>("udCompKneeOut2")->findChild<QToolButton*>(QStringLiteral("btDown"))->click();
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

TEST_F(CompViewTest, LinkedFollowerMovesWithOneCommand) {
    StartFromKnownComps();
    unit_->Record().SetLinkMask(4, 0b0101);  // Out3 follows Out1
    unit_->Record().SetLinkMask(6, 0);
    WaitForReadAll();
    Drain();
    long before = CountCommand(unit_->GetJournal(), kCompCode);
    Find<QSlider>("isCompAttackOut1")->setValue(49);
    EXPECT_EQ(Find<QSlider>("isCompAttackOut3")->value(), 49);
    EXPECT_EQ(Find<ValueField>("cvdCompAttackOut3")->text(), " 50ms");
    EXPECT_EQ(Find<QSlider>("isCompAttackOut2")->value(), 9);
    EXPECT_TRUE(UnitReceived(CompFrame(4, {1, 6, 49, 99, 160})));
    // A step on the follower moves the leader's buttons and text.
    Find<StepButtons>("udCompRatioOut3")->findChild<QToolButton*>(QStringLiteral("btUp"))->click();
    EXPECT_EQ(Find<StepButtons>("udCompRatioOut1")->Position(), 2);
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut1")->text(), "1:1.3");
    EXPECT_EQ(Find<ValueField>("cvdCompRatioOut3")->text(), "1:1.3");
    EXPECT_FALSE(Operations().ControlsUpdating);
    EXPECT_EQ(window_->Unit().record.Comp(4), (CompSettings{2, 6, 49, 99, 160}));
    EXPECT_EQ(window_->Unit().record.Comp(6), (CompSettings{2, 6, 49, 99, 160}));
    EXPECT_TRUE(UnitReceived(CompFrame(6, {2, 6, 49, 99, 160})));
    Drain();
    // One command per edit, for the edited output alone.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), kCompCode) - before, 2);
}

TEST_F(CompViewTest, MetersShowTheOutputsAndTheChosenOne) {
    WaitForReadAll();
    auto* level = Find<SegmentMeter>("pbLevelCompOut");
    auto* limit = Find<SegmentMeter>("pbLimitCompOut");
    ASSERT_TRUE(level && limit);
    EXPECT_EQ(level->SegmentCount(), 8);
    EXPECT_EQ(limit->SegmentCount(), 1);
    LevelState levels;
    levels.outputs = {8, 2, 4, 6};
    levels.limit = {false, false, true, false};
    window_->LevelsChanged(levels);
    const char* levelNames[] = {"pbLevelCompOut1", "pbLevelCompOut2", "pbLevelCompOut3", "pbLevelCompOut4"};
    const char* limitNames[] = {"pbLimitCompOut1", "pbLimitCompOut2", "pbLimitCompOut3", "pbLimitCompOut4"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Find<SegmentMeter>(levelNames[k])->Lit(), levels.outputs[k]) << levelNames[k];
        EXPECT_EQ(Find<SegmentMeter>(limitNames[k])->Lit(), levels.limit[k] ? 1 : 0) << limitNames[k];
    }
    EXPECT_EQ(level->Lit(), 8);
    EXPECT_EQ(limit->Lit(), 0);
    // Choosing another output shows its last level and lamp at once.
    QTest::mouseClick(Find<QLabel>("lbCompOut3"), Qt::LeftButton);
    EXPECT_EQ(level->Lit(), 4);
    EXPECT_EQ(limit->Lit(), 1);

    window_->MetersReset();
    EXPECT_EQ(level->Position(), 0);
    EXPECT_EQ(limit->Position(), 0);
    for (const char* name : levelNames) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
    for (const char* name : limitNames) EXPECT_EQ(Find<SegmentMeter>(name)->Position(), 0) << name;
}

int TopIn(const QWidget* widget, const QWidget* window) { return widget->mapTo(window, QPoint(0, 0)).y(); }

TEST_F(CompViewTest, MetersGrowWithTheWindowAndKeepTheirScale) {
    window_->resize(kDesignWidth, kDesignHeight);
    window_->show();
    window_->ShowView(view::Comp);
    QCoreApplication::processEvents();
    auto* level = Find<SegmentMeter>("pbLevelCompOut4");
    auto* lamp = Find<SegmentMeter>("pbLimitCompOut4");
    ASSERT_TRUE(level && lamp);
    EXPECT_EQ(level->height(), 185);
    EXPECT_EQ(lamp->height(), 22);
    EXPECT_EQ(Find<SegmentMeter>("pbLevelCompOut")->height(), 185);
    int levelBottom = TopIn(level, window_.get()) + level->height();

    window_->resize(kDesignWidth, kDesignHeight + 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(level->height(), 185 + 80);
    EXPECT_EQ(lamp->height(), 22 + 10);
    EXPECT_EQ(TopIn(level, window_.get()) + level->height(), levelBottom + 90);
    for (const char* name : {"pbLevelCompOut4", "pbLevelCompOut"}) {
        auto* meter = Find<SegmentMeter>(name);
        auto* column = dynamic_cast<MeterColumn*>(meter->parentWidget());
        ASSERT_NE(column, nullptr);
        const auto& labels = column->ScaleLabels();
        ASSERT_EQ(static_cast<int>(labels.size()), meter->SegmentCount() + 1);  // "Limit" first
        for (int k = 0; k < meter->SegmentCount(); ++k) {
            const QLabel* label = labels[static_cast<std::size_t>(k) + 1];
            int labelCentre = TopIn(label, window_.get()) + label->height() / 2;
            int segmentCentre = TopIn(meter, window_.get()) + meter->SegmentTop(k) + meter->SegmentHeight() / 2;
            EXPECT_NEAR(labelCentre, segmentCentre, 1) << name << " mark " << k;
        }
        const QLabel* lampLabel = labels.front();
        const SegmentMeter* lampBar = column->Limit();
        EXPECT_NEAR(TopIn(lampLabel, window_.get()) + lampLabel->height() / 2,
                    TopIn(lampBar, window_.get()) + lampBar->height() / 2, 1);
    }
}

TEST_F(CompViewTest, GermanRelabelsTheCompView) {
    test::EnglishAfterTest english;
    QTest::mouseClick(Find<QLabel>("lbCompOut4"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>("lbCompThresholdOut1")->text(), "Threshold");
    window_->SelectLanguage(language::German);
    EXPECT_EQ(Find<QLabel>("lbCompName")->text(), "Out 4  Kompressor");
    EXPECT_EQ(Find<QLabel>("lbCompThresholdOut1")->text(), "Schwelle");
    EXPECT_EQ(Find<QLabel>("lbCompThresholdOut4")->text(), "Schwelle");
    EXPECT_EQ(Find<QLabel>("lbCompRatioOut2")->text(), "Ratio");
    window_->SelectLanguage(language::English);
    EXPECT_EQ(Find<QLabel>("lbCompName")->text(), "Out 4  Compressor");
    EXPECT_EQ(Find<QLabel>("lbCompKneeOut3")->text(), "Knee");
    EXPECT_EQ(Find<QLabel>("lbCompAttackOut3")->text(), "Attack");
    EXPECT_EQ(Find<QLabel>("lbCompReleaseOut3")->text(), "Release");
}

}  // namespace
}  // namespace korvade
