// The views are built when first shown: at start the window holds the Gain view alone; a view opened
// later shows the record, the language and the levels in use, and the overview shows every output's
// response whether or not its page was ever opened.
#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

#include "EditorFixture.h"
#include "response/OutputFilters.h"
#include "response/Plot.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/views/ViewTable.h"
#include "ui/views/GainView.h"
#include "ui/views/OutputResponses.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/widgets/SegmentMeter.h"

namespace korvade::test {
namespace {

class ViewCreationTest : public EditorFixture {
  protected:
    bool Exists(const char* name) { return window_->findChild<QObject*>(QLatin1String(name)) != nullptr; }
};

TEST_F(ViewCreationTest, AtStartOnlyTheGainViewIsBuilt) {
    WaitForReadAll();  // the fill of the read builds nothing either
    EXPECT_NE(window_->View(view::Gain), nullptr);
    EXPECT_TRUE(Exists("rzgParamGain"));
    EXPECT_TRUE(Exists("isGainBackupOut1"));
    for (const ViewInfo& info : kViews) {
        if (info.code == view::Gain) continue;
        EXPECT_EQ(window_->View(info.code), nullptr) << info.caption;
        EXPECT_FALSE(Exists(info.graphGroup)) << info.graphGroup;
        EXPECT_FALSE(Exists(info.paramGroup)) << info.paramGroup;
    }
    for (const char* control : {"isGateThresholdInA", "cvdCompRatioOut1", "cvdDelayOut1", "rzbAMatrixOut1",
                                "isGainOut1", "fftDrawOut4"})
        EXPECT_FALSE(Exists(control)) << control;
    // Its button builds a view, once.
    Find<QPushButton>(QStringLiteral("rzbMenuGate"))->click();
    ViewPanel* gate = window_->View(view::Gate);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(Exists("isGateThresholdInA"));
    window_->ShowView(view::Gain);
    window_->ShowView(view::Gate);
    EXPECT_EQ(window_->View(view::Gate), gate);
    EXPECT_EQ(window_->findChildren<QGroupBox*>(QStringLiteral("rzgParamGate")).size(), 1);
}

// The windows behind the menus and the preset bar are made when first opened, and show then what the
// unit holds: the test signal of the record read at start.
TEST_F(ViewCreationTest, WindowsAreMadeWhenFirstOpenedAndShowTheUnitsState) {
    unit_->Record().SetWord(rec::TestSignal, 3);     // a sine
    unit_->Record().SetWord(rec::SineFreqIndex, 17);  // at 1 kHz
    WaitForReadAll();
    const std::size_t before = Edits(unit_->GetJournal()).size();
    for (const char* name : {"fmStorePreset", "fmRecallPreset", "fmStoreName", "fmTest", "fmLockSetup",
                             "fmNetworkSetup", "fmMemo", "fmEqFit", "fmEqImport"})
        EXPECT_FALSE(Exists(name)) << name;
    window_->Menu().Action(QStringLiteral("TestTone"))->trigger();
    auto* sine = window_->findChild<QRadioButton*>(QStringLiteral("rbSineWave"));
    ASSERT_NE(sine, nullptr);
    EXPECT_TRUE(sine->isChecked());
    EXPECT_EQ(window_->findChild<QComboBox*>(QStringLiteral("cbSineFreq"))->currentText(), "1KHz");
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), before) << "opening the window sends nothing" << EditsSeen();
}

TEST_F(ViewCreationTest, AViewOpenedLaterShowsTheRecordAndTheLevels) {
    unit_->Record().SetGain(7, 200);  // -8.0 dB
    unit_->Record().SetPolarity(7, 1);
    unit_->Record().SetDelay(5, 4410);  // 100 ms
    unit_->Record().SetBand(7, 2, PeqBand{150, 200, 25, 2});  // high shelf +3 dB
    WaitForReadAll();
    Drain();
    LevelState levels;
    levels.outputs = {0, 0, 0, 6};
    levels.limit = {false, false, false, true};
    window_->LevelsChanged(levels);
    const std::size_t before = Edits(unit_->GetJournal()).size();

    window_->ShowView(view::Out4);
    EXPECT_EQ(Find<QSlider>(QStringLiteral("isGainOut4"))->value(), -80);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("cvdGainOut4"))->text(), "-8.0dB");
    EXPECT_TRUE(Find<QPushButton>(QStringLiteral("rzbPhaseOut4"))->isChecked());
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("rzbPhaseOut4"))->text(), "Inverse");
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("rzbMuteOut4"))->text(), "Mute");
    EXPECT_EQ(Find<SegmentMeter>(QStringLiteral("pbLevelOut4"))->Lit(), 6);
    EXPECT_EQ(Find<SegmentMeter>(QStringLiteral("pbLimitOut4"))->Lit(), 1);
    // Its graph draws the record's response.
    response::Plot reference;
    response::RecomputeOutput(reference, response::OutputFiltersOf(unit_->Record(), 7));
    auto* graph = Find<ResponseGraph>(QStringLiteral("fftDrawOut4"));
    const std::vector<double> drawn = graph->CurveValues(OutputResponses::kTotalCurve);
    ASSERT_EQ(drawn.size(), reference.total().response().size());
    for (std::size_t i = 0; i < drawn.size(); i += 64)
        EXPECT_NEAR(drawn[i], reference.total().response()[i], 1e-4) << "point " << i;

    window_->ShowView(view::Delay);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("cvdDelayOut2"))->text(), "100.000 ms");
    EXPECT_EQ(Find<QSlider>(QStringLiteral("isDelayOut2"))->value(), 4410);
    // Building and filling a view sends nothing.
    Drain();
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), before);

    // A meter reset before a view is first opened leaves its meters dark.
    window_->MetersReset();
    window_->ShowView(view::Comp);
    EXPECT_EQ(Find<SegmentMeter>(QStringLiteral("pbLevelCompOut"))->Lit(), 0);
}

TEST_F(ViewCreationTest, AViewFirstOpenedAfterALanguageChangeIsInThatLanguage) {
    EnglishAfterTest english;
    window_->SelectLanguage(language::German);
    window_->ShowView(view::Gate);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lbGateThresholdInA"))->text(), "Schwelle");
    window_->ShowView(view::Out1);
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("rzbMuteOut1"))->text(), "Stumm");
    EXPECT_TRUE(Find<QSlider>(QStringLiteral("isGainOut1"))
                    ->toolTip()
                    .startsWith(QString::fromUtf8("Verstärkung von Out1")))
        << Find<QSlider>(QStringLiteral("isGainOut1"))->toolTip().toStdString();
    window_->SelectLanguage(language::English);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lbGateThresholdInA"))->text(), "Threshold");
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("rzbMuteOut1"))->text(), "Mute");
    // And the other way round: opened in English after German was used.
    window_->ShowView(view::Comp);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lbCompThresholdOut1"))->text(), "Threshold");
}

// The overview copies every output's total; an output whose page was never opened has its curves
// from the record all the same, after the read and after an edit made elsewhere than on its page.
// The curves are checked against what the filters must do, not against another computation: a peak
// reaches its gain at its frequency, a shelf its gain far beyond its corner, a high-pass cuts well
// below its frequency, and every filter leaves the far side flat.
TEST_F(ViewCreationTest, TheOverviewShowsEveryOutputWithoutItsPage) {
    unit_->Record().SetBand(5, 0, PeqBand{170, 40, 30, 0});   // Out2: peak +5 dB at 49.6 Hz
    unit_->Record().SetBand(6, 1, PeqBand{60, 10, 20, 1});    // Out3: low shelf -6 dB at 25 Hz
    unit_->Record().SetHighPass(7, 30, 5);                    // Out4: a high-pass at 39.4 Hz
    WaitForReadAll();
    Drain();
    for (int output = 2; output <= 4; ++output) {
        auto* button = Find<QPushButton>(QStringLiteral("vrbShow%1Gain").arg(output));
        if (!button->isChecked()) button->click();
    }
    ResponseGraph* overview = window_->Gain().Overview();
    // The level of `channel`'s overview curve at the grid point nearest `hz` (point i is 48000^(i/4096) Hz).
    auto level = [&](int channel, double hz) {
        const std::vector<double> drawn = overview->CurveValues(response::Plot::kFirstOverviewCopySection + channel - 4);
        const auto i = static_cast<std::size_t>(std::lround(4096.0 * std::log10(hz) / std::log10(48000.0)));
        return i < drawn.size() ? drawn[i] : NAN;
    };
    struct Point {
        int channel;
        double hz;
        double db;
        double tolerance;
    };
    auto expectOverview = [&](const char* step, std::initializer_list<Point> points) {
        for (const Point& p : points)
            EXPECT_NEAR(level(p.channel, p.hz), p.db, p.tolerance) << step << ", channel " << p.channel << " at " << p.hz;
    };
    expectOverview("after the read", {{4, 50.0, 0.0, 0.05},
                                      {4, 1000.0, 0.0, 0.05},
                                      {5, 49.6063, 5.0, 0.05},
                                      {5, 5000.0, 0.0, 0.05},
                                      {6, 1.5, -6.0, 0.2},
                                      {6, 2000.0, 0.0, 0.05},
                                      {7, 2000.0, 0.0, 0.05}});
    EXPECT_LT(level(7, 10.0), -10.0) << "two octaves below the high-pass";
    for (int code = view::Out1; code <= view::Out4; ++code) EXPECT_EQ(window_->View(code), nullptr);

    // An edit of Out3's band that no page of Out3 made: the overview shows it when next brought up.
    Operations().SetBand(6, 1, PeqBand{150, 200, 20, 2}, false);  // high shelf +3 dB at 2 kHz
    window_->ShowView(view::Gate);
    window_->ShowView(view::Gain);
    expectOverview("after an edit", {{6, 1.5, 0.0, 0.05}, {6, 40.0, 0.0, 0.05}, {6, 40000.0, 3.0, 0.2}});
    EXPECT_EQ(window_->View(6), nullptr);
}

}  // namespace
}  // namespace korvade::test
