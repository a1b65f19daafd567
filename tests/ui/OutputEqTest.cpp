/*
 * Drives the editor's output pages with clicks, keys, slider moves and synthetic mouse events, and
 * checks the result on both sides: the window's own record and the record and journal of the unit
 * it talks to. An edit changes the window's record first and reaches the unit later as frames,
 * while curves are redrawn later still, so the tests call Settle() for the redraws and Drain()
 * before they look at the unit. Pages count outputs from 1, whereas the record counts channels:
 * Out1 is channel 4, Out2 is 5, Out3 is 6. Gain codes are steps of 0.1 dB around 120, so 150 is
 * +3.0 dB and 60 is -6.0 dB. The later tests feed filter files and measurements through EqFiles()
 * and compare the curves drawn before and after.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <sys/stat.h>
#include <vector>

#include "EditorFixture.h"
#include "model/FrequencyScales.h"
#include "protocol/Commands.h"
#include "response/BandFit.h"
#include "response/OutputFilters.h"
#include "response/Plot.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/output/OutputCrossoverPanel.h"
#include "ui/views/output/OutputEqPanel.h"
#include "ui/views/output/OutputPage.h"
#include "ui/views/OutputResponses.h"
#include "ui/widgets/PeqBandTable.h"
#include "ui/app/UiText.h"
#include "ui/mainwindow/MainMenu.h"
#include "common/ScratchDir.h"
#include "ui/dialogs/EqImportDialog.h"
#include "ui/mainwindow/EqFileActions.h"
#include <QPlainTextEdit>
#include <QSpinBox>
#include "ui/dialogs/EqFitDialog.h"
#include "ui/dialogs/InformationDialog.h"
#include "ui/views/MeasuredCurves.h"
#include "response/FrequencyGrid.h"
#include <fstream>
#include <sstream>
#include <iterator>

namespace korvade {
namespace {

using test::CountCommand;

// Helpers take the output number as printed on the page (1 to 4) but bands, table rows and marker
// slots counted from 0. Page, Table and Graph dereference the page without a check, so a test
// opens the output before it uses them.
class OutputEqTest : public test::EditorFixture {
  protected:
    // The window gets a fixed size because the drags below work in pixels of the graph, and it is
    // shown because several tests ask whether a label, dialog or button is visible, which Qt
    // denies for children of a hidden window.
    void SetUp() override {
        EditorFixture::SetUp();
        window_->resize(1118, 720);
        window_->show();
    }
    // The base class template is repeated here so that tests can write Find<T>(name) directly.
    template <typename T>
    T* Find(const QString& name) {
        return EditorFixture::Find<T>(name);
    }
    // The output pages follow one another in the window's views, so Out1 is view 4. The cast is
    // unchecked: an output number outside 1 to 4 would treat another view as an OutputPage.
    OutputPage& Page(int output) { return *static_cast<OutputPage*>(window_->View(3 + output)); }
    PeqBandTable* Table(int output) { return Page(output).Eq().BandTable(); }
    ResponseGraph* Graph(int output) { return Page(output).Graph(); }
    // Goes through the menu button as a user does, then lets the events of the page change run
    // before the caller touches the page.
    void Open(int output) {
        Find<QPushButton>(QStringLiteral("rzbMenuOut%1").arg(output))->click();
        QCoreApplication::processEvents();
    }
    // Runs the deferred redraws of the curves until no output page (of those opened) has one pending.
    void Settle() {
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::WaitUntil([this] {
            for (int output = 1; output <= 4; ++output) {
                // An output that has not been opened may have no view yet; the null test below
                // skips it, so Settle can be called with just one page open.
                auto* page = static_cast<OutputPage*>(window_->View(3 + output));
                if (page && (page->Eq().RedrawPending() || page->Crossover().RedrawPending())) return false;
            }
            return true;
        }));
    }
    // Control pixels of a marker slot.
    QPoint MarkerAt(int output, int slot) {
        // MarkerPosition counts from the origin of the curve area, while mouse events need
        // positions in the whole control, hence the sum.
        return Graph(output)->CurveOrigin() + Graph(output)->MarkerPosition(slot);
    }
    // Builds the event as Qt would. A move names no button of its own but reports the left one as
    // held; a release names the left button and reports none held. With the held state wrong, a
    // move could not be told from hovering.
    void Mouse(int output, QEvent::Type type, QPoint at) {
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), Graph(output)->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Graph(output), &event);
    }
    // The redraw is completed while the button is still down, so the last position is applied as
    // part of the drag; the release then comes at the same point and adds no movement.
    void Drag(int output, QPoint from, QPoint to) {
        Mouse(output, QEvent::MouseButtonPress, from);
        Mouse(output, QEvent::MouseMove, to);
        Settle();
        Mouse(output, QEvent::MouseButtonRelease, to);
    }
    // Selects the type through the table's list, so its change signal runs as for a user. The band
    // counts from 0 and the types used here are 0 peak, 1 low shelf and 2 high shelf. A missing
    // list ends only this helper, not the calling test, though the test is still marked failed.
    void ChooseType(int output, int band, int type) {
        auto* list = Table(output)->findChild<QComboBox*>(QStringLiteral("cbType%1").arg(band));
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(type);
    }
};

// The page fills its EQ and crossover from the record by itself (no caller keeping the unit quiet):
// the controls show the record and nothing is sent. The user's moves afterwards send exactly their
// own frames, so any frame of the fill would have been seen before them.
TEST_F(OutputEqTest, FillingThePageSendsNothingAndEachMoveSendsItsOwnFrame) {
    WaitForReadAll();
    Open(1);
    Settle();
    Drain();
    // These values are written straight into the window's record, so the unit does not know them
    // yet; that lets the end of the test see what the later frames carry.
    PresetRecord& record = window_->Unit().record;
    record.SetBand(4, 0, PeqBand{150, 200, 30, 0});  // +3.0 dB at 2 kHz, Q 2.20
    record.SetHighPass(4, 40, 5);
    record.SetLowPass(4, 250, 7);
    // Reading the unit and opening the page come before this count, so the test compares positions
    // from here on and not a total.
    const std::size_t before = test::Edits(unit_->GetJournal()).size();
    // The three steps of a fill, called directly and in this order, without the surrounding code
    // that would otherwise hold back sending.
    Page(1).PrepareFill();
    Page(1).FillFromRecord();
    Page(1).FinishFill();
    Settle();
    EXPECT_EQ(Find<QSlider>("isEqFreqOut1")->value(), 200);
    EXPECT_EQ(Find<QSlider>("isEqGainOut1")->value(), 150);
    EXPECT_EQ(Find<QSlider>("isEqBwOut1")->value(), 30);
    EXPECT_EQ(Find<QSlider>("isLowCutFreqOut1")->value(), 40);
    EXPECT_EQ(Find<QSlider>("isHighCutFreqOut1")->value(), 250);
    EXPECT_EQ(Find<QLineEdit>("cvdLowCutFreqOut1")->text(), "49.6Hz");

    // One index up from 200. The redraw and the sending are finished before the crossover slider
    // moves, so the two edits cannot merge or change places in the journal.
    Find<QSlider>("isEqFreqOut1")->setValue(201);
    Settle();
    Drain();
    Find<QSlider>("isLowCutFreqOut1")->setValue(41);
    Settle();
    Drain();
    const std::vector<std::string> edits = test::Edits(unit_->GetJournal());
    // Had the fill sent a frame, it would stand at index `before` and the count would be over two.
    // Command 33 carries a band and 32 a crossover.
    ASSERT_EQ(edits.size(), before + 2) << EditsSeen();
    EXPECT_EQ(test::CommandOf(edits[before]), "33");
    EXPECT_EQ(test::CommandOf(edits[before + 1]), "32");
    // A band frame holds the whole band: gain 150 and Q 30 were known to the window alone, and
    // arrive together with the moved frequency 201.
    EXPECT_EQ(unit_->Record().Band(4, 0), (PeqBand{150, 201, 30, 0}));
    EXPECT_EQ(unit_->Record().GetCrossover(4).highPassFreq, 41);
}

TEST_F(OutputEqTest, QIsHeldForShelvesAndPassesAndResetWhenTheTypeChanges) {
    WaitForReadAll();
    Open(1);
    auto* q = Find<QSlider>("isEqBwOut1");
    // Band 1 as a low shelf: the Q slider stops at 3.00.
    ChooseType(1, 0, 1);
    EXPECT_EQ(IndexFromQ(Table(1)->Q(0)), ShelfPassDefaultQ) << "a new shelf starts at Q 0.71";
    // 60 is beyond what a shelf allows, so the slider itself must come back to the limit; the
    // field and the record are then checked against the same limit.
    q->setValue(60);
    Settle();
    EXPECT_EQ(q->value(), ShelfPassQLimit);
    EXPECT_EQ(Find<QLineEdit>("cvdEqBwOut1")->text(), "3.00");
    EXPECT_EQ(window_->Unit().record.Band(4, 0).q, ShelfPassQLimit);
    // A peak band keeps a high Q; choosing high shelf resets it, choosing peak again gives 1.70.
    Find<QPushButton>("rzbEq2Out1")->click();
    q->setValue(60);
    Settle();
    EXPECT_EQ(q->value(), 60);
    EXPECT_EQ(window_->Unit().record.Band(4, 1).q, 60);
    ChooseType(1, 1, 2);
    EXPECT_EQ(Find<QLineEdit>("cvdEqBwOut1")->text(), "0.71");
    ChooseType(1, 1, 0);
    EXPECT_EQ(Find<QLineEdit>("cvdEqBwOut1")->text(), "1.70");
    Drain();
    // Gain code 120 is 0.0 dB. Changing type and Q has left gain and frequency alone, and the Q of
    // 60 set earlier must not survive the two type changes.
    EXPECT_EQ(unit_->Record().Band(4, 1), (PeqBand{120, 71, kDefaultBandQ, 0}));
}

TEST_F(OutputEqTest, KeysInTheFrequencyFieldStopAtTheRangeEnds) {
    WaitForReadAll();
    Open(1);
    Find<QPushButton>("rzbEq1Out1")->click();
    auto* field = Find<QLineEdit>("cvdEqFreqOut1");
    auto* freq = Find<QSlider>("isEqFreqOut1");
    auto* q = Find<QSlider>("isEqBwOut1");
    auto* gain = Find<QSlider>("isEqGainOut1");
    // 300 is the top frequency index and 100 the top Q index, so the two keys that raise them next
    // have nowhere to go.
    freq->setValue(300);
    Settle();
    q->setValue(100);
    Settle();
    // Right raises the frequency and Plus raises the Q, although both keys are pressed in the
    // frequency field.
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Plus);
    Settle();
    EXPECT_EQ(freq->value(), 300);
    EXPECT_EQ(q->value(), 100);
    EXPECT_EQ(window_->Unit().record.Band(4, 0).freq, 300);
    // Each key goes through its slider; keys faster than the redraw apply the last slider moved.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Minus, Qt::Key_Up}) {
        QTest::keyClick(field, key);
        Settle();
    }
    EXPECT_EQ(freq->value(), 299);
    EXPECT_EQ(q->value(), 99);
    EXPECT_EQ(gain->value(), 121);
    EXPECT_EQ(Find<QLineEdit>("cvdEqGainOut1")->text().trimmed(), "+0.1dB");
}

TEST_F(OutputEqTest, TypedFrequencyReachesTheUnitAsItsIndex) {
    WaitForReadAll();
    Open(1);
    // Table fields count from 0, so edFreq2 belongs to the third band, record index 2.
    auto* edit = Table(1)->findChild<QLineEdit*>("edFreq2");
    ASSERT_NE(edit, nullptr);
    edit->setText("1.5k");
    QTest::keyClick(edit, Qt::Key_Return);
    // 1.5 kHz is no step of the unit's frequency scale. The field is rewritten with the step
    // taken, index 188 or 1.52 kHz, so the user sees what the unit will really use.
    EXPECT_EQ(edit->text(), "1.52KHz");
    // The window's record holds the index as soon as Return is handled; the unit's record is
    // checked only after the queue has been drained.
    EXPECT_EQ(window_->Unit().record.Band(4, 2).freq, 188);
    Drain();
    EXPECT_EQ(unit_->Record().Band(4, 2).freq, 188);
}

TEST_F(OutputEqTest, DraggingABandStopsAtTheLimitsAndTheLowerBandWins) {
    WaitForReadAll();
    Open(1);
    // Above the top of the graph: +12.0 dB.
    QPoint band2 = MarkerAt(1, 1);
    // Height 0 is the top edge of the control, above the curve area, while x stays put so that
    // just the gain is pushed against its limit.
    Drag(1, band2, QPoint(band2.x(), 0));
    EXPECT_EQ(Table(1)->Gain(1), 12.0);
    EXPECT_EQ(Find<QLineEdit>("cvdEqGainOut1")->text().trimmed(), "+12.0dB");
    // Left of 19.6 Hz: 19.7 Hz in the table and index 0 in the command.
    QPoint band1 = MarkerAt(1, 0);
    // One pixel inside the left edge of the curve area; keeping y leaves the gain of the band as
    // it was.
    Drag(1, band1, QPoint(Graph(1)->CurveOrigin().x() + 1, band1.y()));
    EXPECT_NEAR(Table(1)->Frequency(0), 19.7, 0.05);
    Drain();
    EXPECT_EQ(unit_->Record().Band(4, 0).freq, 0);
    // +12.0 dB is 120 steps of 0.1 dB above code 120, hence 240, the upper end of the gain range.
    EXPECT_EQ(unit_->Record().Band(4, 1).gain, 240);

    // Band 4 moved onto band 3: a press there selects and drags band 3.
    Table(1)->SetBand(3, 0, false, 0.0, 25, Table(1)->Frequency(2));
    // Pressed without a move, so the check sees which band was picked up and not where it went.
    // DragBand counts from 0: 2 is the band of button rzbEq3Out1.
    Mouse(1, QEvent::MouseButtonPress, MarkerAt(1, 2));
    EXPECT_EQ(Page(1).Eq().DragBand(), 2);
    EXPECT_TRUE(Find<QPushButton>("rzbEq3Out1")->isChecked());
    Mouse(1, QEvent::MouseButtonRelease, MarkerAt(1, 2));
}

TEST_F(OutputEqTest, ADragAcrossTheGraphNeverQueuesMoreThanOneBand) {
    WaitForReadAll();
    Open(1);
    Drain();
    QPoint from = MarkerAt(1, 3);
    Mouse(1, QEvent::MouseButtonPress, from);
    std::size_t most = 0;
    // The plot area in control pixels, as the mouse positions must be given in the same
    // coordinates.
    QRect area(Graph(1)->CurveOrigin(), QSize(Graph(1)->PlotWidth(), Graph(1)->PlotHeight()));
    for (int step = 0; step < 200; ++step) {
        // Sweeps from 20 pixels inside the left edge almost to 20 inside the right one, while y
        // climbs in a sawtooth from 20 to 98 pixels below the top. With an area 840 wide, step 100
        // lies at 20 + 100 * 800 / 200 = 420. Both frequency and gain thus keep changing.
        QPoint at(area.left() + 20 + step * (area.width() - 40) / 200, area.top() + 20 + (step % 40) * 2);
        Mouse(1, QEvent::MouseMove, at);
        QCoreApplication::processEvents();
        // Taken after the events of the move have run, so it sees the frames still waiting then.
        // The largest value counts, because a queue that grew and emptied again would not show at
        // the end.
        most = std::max(most, window_->GetSession().QueuedFrames());
    }
    Mouse(1, QEvent::MouseButtonRelease, from);
    EXPECT_LE(most, 1u);
    Drain();
    // The positions in between may be dropped, but the last one may not: once the queue is empty
    // both records must agree.
    EXPECT_EQ(unit_->Record().Band(4, 3), window_->Unit().record.Band(4, 3)) << "the unit holds the last position";
}

TEST_F(OutputEqTest, EqResetSendsTheDefaultsAndSelectsBandOne) {
    // Placed in the unit before the read, so the window learns these bands as the state an undo
    // has to return to.
    unit_->Record().SetBand(5, 4, PeqBand{200, 30, 60, 2});
    unit_->Record().SetBand(5, 1, PeqBand{90, 50, 20, 0});
    WaitForReadAll();
    Open(2);
    // Selects band 5, so that the return to band 1 after the reset can be seen.
    Find<QPushButton>("rzbEq5Out2")->click();
    Drain();
    // Counted after draining, so frames from before the reset cannot be taken for its own.
    long before = CountCommand(unit_->GetJournal(), "33");
    // The reset asks first; Cancel changes nothing, OK resets.
    auto* confirm = Find<QDialog>("fmPeqRst");
    Find<QPushButton>("vrbEqResetOut2")->click();
    // The click returns while the question is still open, so the dialog does not block and the
    // test can press its buttons itself.
    ASSERT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->findChild<QLabel*>("lbMessage")->text(), Text("SID_PEQRST_RESET"));
    confirm->findChild<QPushButton*>("bCancel")->click();
    EXPECT_EQ(window_->Unit().record.Band(5, 4).gain, 200);
    Find<QPushButton>("vrbEqResetOut2")->click();
    confirm->findChild<QPushButton*>("bOk")->click();
    EXPECT_FALSE(confirm->isVisible());
    Drain();
    // Seven band frames, as many as an output has bands, although just two bands were altered
    // above. The cancelled attempt must not have added any.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "33") - before, 7);
    const PresetRecord defaults = DefaultRecord();
    for (int band = 0; band < 7; ++band) {
        EXPECT_EQ(unit_->Record().Band(5, band), defaults.Band(5, band)) << band;
        EXPECT_EQ(window_->Unit().record.Band(5, band), defaults.Band(5, band)) << band;
    }
    // Out2 band 5 back to gain 120, frequency 200, Q 25, peak, not bypassed.
    EXPECT_TRUE(UnitReceived("10 02 00 01 0A 33 05 04 78 00 C8 00 19 00 00 10 03 91")) << EditsSeen();
    EXPECT_EQ(Table(2)->CurrentRow(), 0);
    EXPECT_TRUE(Find<QPushButton>("rzbEq1Out2")->isChecked());

    // One undo brings every band back.
    QAction* undo = window_->Menu().Action(QStringLiteral("Undo"));
    undo->trigger();
    // Disabled after a single undo: the seven frames of the reset were recorded as one step, and
    // the read at the start left none.
    EXPECT_FALSE(undo->isEnabled());
    Drain();
    EXPECT_EQ(unit_->Record().Band(5, 4), (PeqBand{200, 30, 60, 2}));
    EXPECT_EQ(unit_->Record().Band(5, 1), (PeqBand{90, 50, 20, 0}));
}

TEST_F(OutputEqTest, EqBypassTwiceRestoresTheMaskAndTheNotice) {
    WaitForReadAll();
    Open(1);
    auto* bypass = Find<QPushButton>("vrbEqBypassOut1");
    EXPECT_FALSE(bypass->isChecked());
    bypass->click();
    EXPECT_TRUE(window_->Unit().record.EqBypass(4));
    EXPECT_EQ(Graph(1)->Overlays().Notice(), "BYPASS");
    EXPECT_TRUE(bypass->isChecked()) << "pressed while the EQ is bypassed";
    // A record read with the bypass set (or cleared) shows the button so, too.
    window_->Unit().record.SetEqBypass(4, false);
    window_->FillPanelsFromRecord();
    EXPECT_FALSE(bypass->isChecked());
    window_->Unit().record.SetEqBypass(4, true);
    window_->FillPanelsFromRecord();
    EXPECT_TRUE(bypass->isChecked());
    // The button was last set by a fill, not by a click, and this click must still switch the
    // bypass off.
    bypass->click();
    EXPECT_FALSE(window_->Unit().record.EqBypass(4));
    EXPECT_FALSE(bypass->isChecked());
    EXPECT_TRUE(Graph(1)->Overlays().Notice().isEmpty());
    // The length 03 counts 3C 04 00; 04 is Out1 and the last 00 means not bypassed. The closing 3B
    // is 03 xor 3C xor 04 xor 00.
    EXPECT_TRUE(UnitReceived("10 02 00 01 03 3C 04 00 10 03 3B")) << EditsSeen();  // Out1 EQ on
    EXPECT_FALSE(unit_->Record().EqBypass(4));
}

TEST_F(OutputEqTest, CrossoverBypassSlopeAndMarkerDrag) {
    WaitForReadAll();
    Open(1);
    auto* bypass = Find<QPushButton>("rzbLowCutBypassOut1");
    auto* slope = Find<QComboBox>("rzcLowCutSlopOut1");
    // Starts from the bypassed state whatever the read brought, because the next click must be the
    // one that switches the filter on.
    if (!bypass->isChecked()) bypass->click();
    slope->setCurrentIndex(3);
    EXPECT_EQ(window_->Unit().record.GetCrossover(4).highPassType, 0) << "a slope change while bypassed sends 0";
    bypass->click();
    // The slope chosen during the bypass was remembered by the list. Type 0 stands for off, so
    // list index 3 becomes type 4.
    EXPECT_EQ(window_->Unit().record.GetCrossover(4).highPassType, 4);

    // The low-pass marker dragged to the left: the slider follows and the unit gets the index.
    auto* lowPass = Find<QSlider>("isHighCutFreqOut1");
    auto* field = Find<QLineEdit>("cvdHighCutFreqOut1");
    const QColor normal = field->palette().color(QPalette::Text);
    QPoint marker = MarkerAt(1, OutputEqPanel::kLowPassSlot);
    // The press, move and release are sent one by one instead of through Drag, since the field's
    // colour has to be looked at while the button is down.
    Mouse(1, QEvent::MouseButtonPress, marker);
    Mouse(1, QEvent::MouseMove, QPoint(marker.x() - 300, marker.y() + 40));
    Settle();
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(0, 0x80, 0)) << "green while dragged";
    Mouse(1, QEvent::MouseButtonRelease, QPoint(marker.x() - 300, marker.y() + 40));
    EXPECT_EQ(field->palette().color(QPalette::Text), normal) << "its own colour once let go";
    // 300 is the top of the frequency range, so a drag to the left must end below it.
    EXPECT_LT(lowPass->value(), 300);
    Drain();
    EXPECT_EQ(unit_->Record().GetCrossover(4).lowPassFreq, lowPass->value());
    // The pointer also moved 40 pixels down, which would be a gain change for a band marker; a
    // crossover marker must not pass that on to a band.
    EXPECT_EQ(unit_->Record().Band(4, 0), window_->Unit().record.Band(4, 0)) << "band gains untouched";
}

TEST_F(OutputEqTest, PhaseModeRelabelsOnlyItsOwnGraph) {
    // Both pages are opened so that both graphs exist; Out1 comes last and is the one whose mode
    // is switched.
    Open(2);
    Open(1);
    Find<QRadioButton>("rbShowPhaseOut1")->click();
    EXPECT_EQ(Graph(1)->YLabelTexts().first(), "+180");
    EXPECT_TRUE(Graph(1)->YLabelTexts().contains("-90"));
    EXPECT_EQ(Graph(2)->YLabelTexts().first(), "+18dB");
    Find<QRadioButton>("rbShowGainOut1")->click();
    EXPECT_EQ(Graph(1)->YLabelTexts().first(), "+18dB");
}

TEST_F(OutputEqTest, ComparisonCurvesAreRenewedWhenTheViewReturns) {
    WaitForReadAll();
    Open(1);
    Find<QPushButton>("vrbShow2Out1")->click();
    OutputResponses& responses = window_->Responses();
    // The copies of the outputs follow one another from Out1, so Out2 is one section further on.
    constexpr int kOut2Copy = response::Plot::kFirstOutputCopySection + 1;
    EXPECT_TRUE(Graph(1)->HasCurve(kOut2Copy));
    // The level of the copy at one fixed grid point, kept to tell a renewed curve from an old one.
    double before = responses.PlotOf(4).section(kOut2Copy).response()[2625];
    Open(2);
    Find<QPushButton>("rzbEq4Out2")->click();
    Find<QSlider>("isEqGainOut2")->setValue(180);  // +6 dB at the band's frequency
    Settle();
    // Exact equality is meant: a copy that has not been recomputed holds the very same number.
    EXPECT_EQ(responses.PlotOf(4).section(kOut2Copy).response()[2625], before) << "not renewed while hidden";
    Open(1);
    // Gain code 180 is (180 - 120) / 10 = +6 dB. A rise of more than 1 dB is enough to show that
    // the copy was renewed when the page came back.
    EXPECT_GT(responses.PlotOf(4).section(kOut2Copy).response()[2625], before + 1.0);
    Find<QPushButton>("vrbShow2Out1")->click();
    EXPECT_FALSE(Graph(1)->HasCurve(kOut2Copy));
}

// The graph shows what `korvade response` computes from the unit's codes: after the read, after a
// typed frequency, a slider, a drag and a crossover change, in magnitude and in phase.
TEST_F(OutputEqTest, TheGraphShowsTheResponseOfTheUnitsCodes) {
    constexpr int kOut3 = 6;
    // The unit is prepared before the read, so the window gets these filters only through the
    // protocol.
    PresetRecord& preset = unit_->Record();
    preset.SetBand(kOut3, 0, PeqBand{170, 40, 30, 0});   // peak +5 dB
    preset.SetBand(kOut3, 1, PeqBand{60, 10, 20, 1});    // low shelf -6 dB
    preset.SetBand(kOut3, 2, PeqBand{150, 200, 25, 2});  // high shelf +3 dB
    preset.SetBand(kOut3, 3, PeqBand{120, 280, 10, 3});  // low pass
    preset.SetBand(kOut3, 4, PeqBand{90, 120, 50, 0});   // peak, bypassed below
    preset.SetBand(kOut3, 5, PeqBand{120, 150, 20, 5});  // first-order all-pass
    preset.SetBand(kOut3, 6, PeqBand{100, 220, 45, 6});  // second-order all-pass
    // One bit for each band, counted from 0: bit 4 switches off the fifth band, whose -3 dB must
    // then be absent from the curve.
    preset.SetPeqBypassMask(kOut3, 1u << 4);
    preset.SetHighPass(kOut3, 30, 5);
    preset.SetLowPass(kOut3, 260, 12);
    WaitForReadAll();
    Open(3);
    Settle();

    // The editor carries a crossover's frequency as a float (a few 1e-7 dB); a band or slope one step
    // off differs by far more.
    constexpr double kTolerance = 1e-4;
    // Builds a fresh plot from the unit's record at each call and compares two things with it: the
    // curve the window computed and the values the graph draws. Differences are counted and
    // reported once, so one wrong filter does not print a failure for each grid point. A size
    // mismatch leaves the lambda only, not the test.
    auto expectSameCurves = [&](const char* step) {
        response::Plot reference;
        // Takes over the window's mode, so the same comparison serves for magnitude and for phase.
        response::SetPlotPhaseMode(reference, window_->Responses().PlotOf(kOut3).phaseMode());
        response::RecomputeOutput(reference, response::OutputFiltersOf(unit_->Record(), kOut3));
        const auto& expected = reference.total().response();
        const auto& computed = window_->Responses().PlotOf(kOut3).total().response();
        std::vector<double> drawn = Graph(3)->CurveValues(OutputResponses::kTotalCurve);
        ASSERT_EQ(drawn.size(), expected.size()) << step;
        int differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (std::abs(computed[i] - expected[i]) > kTolerance || std::abs(drawn[i] - expected[i]) > kTolerance)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << step << ": points that differ from the unit's codes";
    };
    expectSameCurves("after the read");

    // edFreq1 is the second band, the low shelf. The steps that follow change the high shelf, the
    // first-order all-pass and the high-pass, so that different ways of editing and different
    // filters are covered.
    auto* edit = Table(3)->findChild<QLineEdit*>("edFreq1");
    ASSERT_NE(edit, nullptr);
    edit->setText("3.3k");
    QTest::keyClick(edit, Qt::Key_Return);
    Find<QPushButton>("rzbEq3Out3")->click();
    // Code 75 is (75 - 120) / 10 = -4.5 dB.
    Find<QSlider>("isEqGainOut3")->setValue(75);
    Settle();
    QPoint band6 = MarkerAt(3, 5);
    Drag(3, band6, band6 + QPoint(-140, 0));
    Find<QComboBox>("rzcLowCutSlopOut3")->setCurrentIndex(8);
    Settle();
    // The reference is computed from the unit's record, which lags behind the window until the
    // queue is empty.
    Drain();
    expectSameCurves("after the edits");

    Find<QRadioButton>("rbShowPhaseOut3")->click();
    Settle();
    expectSameCurves("in phase");
}

TEST_F(OutputEqTest, OneUndoTakesABandDragBackWhole) {
    unit_->Record().SetBand(4, 1, PeqBand{150, 60, 30, 0});  // Out1 band 2: +3.0 dB
    WaitForReadAll();
    Open(1);
    Settle();
    Drain();
    QAction* undo = window_->Menu().Action("Undo");
    // The read must not leave an undo step, or the checks at the end could not tell that the drag
    // made exactly one.
    ASSERT_FALSE(undo->isEnabled());
    std::size_t before = unit_->GetJournal().Lines().size();

    QPoint from = MarkerAt(1, 1);
    Mouse(1, QEvent::MouseButtonPress, from);
    // Six moves of 12 pixels right and 4 up, ending at (72, -24), where the button is released.
    // Each is redrawn and drained before the next, so the unit receives the drag in pieces and the
    // undo step has to join them.
    for (int step = 1; step <= 6; ++step) {
        Mouse(1, QEvent::MouseMove, from + QPoint(12 * step, -4 * step));
        Settle();
        Drain();
        clock_.Advance(1000);  // a slow drag: no pause splits it
    }
    Mouse(1, QEvent::MouseButtonRelease, from + QPoint(72, -24));
    Settle();
    Drain();
    ASSERT_NE(unit_->Record().Band(4, 1), (PeqBand{150, 60, 30, 0})) << "the drag moved the band";
    ASSERT_GT(CountCommand(unit_->GetJournal(), "33"), 0);

    // A band table field with nothing typed into it leaves Ctrl+Z to the Edit menu; one being typed
    // into keeps it for its text.
    auto* field = Table(1)->findChild<QLineEdit*>(QStringLiteral("edFreq2"));
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->isReadOnly());
    auto fieldTakesControlZ = [field] {
        // Qt sends ShortcutOverride to a widget before it matches a shortcut; accepting it means
        // the widget wants the key for itself. Events start out accepted, so this one is first
        // ignored, or the answer would be yes without the field doing anything.
        QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        key.ignore();
        QCoreApplication::sendEvent(field, &key);
        return key.isAccepted();
    };
    EXPECT_FALSE(fieldTakesControlZ());
    // Sets the mark that typing would leave. It is cleared again below, so that the field does not
    // claim the undo.
    field->setModified(true);
    EXPECT_TRUE(fieldTakesControlZ());
    field->setModified(false);

    undo->trigger();
    // 10 02 | 00 01 | 0A 33 | Out1, band 2, gain 96 00, freq 3C 00, q 1E, peak, not bypassed | 10 03 | xor
    EXPECT_TRUE(UnitReceived("10 02 00 01 0A 33 04 01 96 00 3C 00 1E 00 00 10 03 88")) << EditsSeen();
    Drain();
    EXPECT_EQ(unit_->Record().Band(4, 1), (PeqBand{150, 60, 30, 0}));
    EXPECT_NEAR(Table(1)->Gain(1), 3.0, 1e-9);
    EXPECT_FALSE(undo->isEnabled()) << "the drag was one step";
    std::size_t afterUndo = unit_->GetJournal().Lines().size();
    // Triggering a disabled action does nothing, so the journal must not grow by a line.
    undo->trigger();
    Drain();
    EXPECT_EQ(unit_->GetJournal().Lines().size(), afterUndo);
    // Shows that the journal did grow during the drag and its undo; otherwise the equality above
    // would prove nothing.
    EXPECT_GT(afterUndo, before);
}

// A REW file imported into Out2: the report first, then on Apply the bands reach the unit, the
// graph draws the unit's new codes, and one Undo brings the old bands back.
TEST_F(OutputEqTest, ImportingARewFileSendsTheBandsAndRedrawsTheCurve) {
    constexpr int kOut2 = 5;
    WaitForReadAll();
    Open(2);
    Settle();
    // Kept as read, to be compared before Apply and again after the undo.
    const PeqBand before = unit_->Record().Band(kOut2, 0);
    test::ScratchDir dir;
    const std::string rew = dir.Write("room.txt",
                                      "Filter Settings file\n\nRoom EQ V5.31\n\n"
                                      "Filter  1: ON  PK  Fc  200.0 Hz  Gain  -6.0 dB  Q  3.000\n"
                                      "Filter  2: ON  LS  Fc   80.0 Hz  Gain   4.0 dB\n"
                                      "Filter  3: ON  HP  Fc   40.0 Hz\n");
    window_->EqFiles().ImportFile(kOut2, QString::fromStdString(rew));
    auto* report = window_->findChild<EqImportDialog*>(QStringLiteral("fmEqImport"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isVisible());
    EXPECT_TRUE(report->Report().contains(QStringLiteral("-> band 1: Peak "))) << report->Report().toStdString();
    // Just two of the three filters take a band, so the flat ones start at band 3.
    EXPECT_TRUE(report->Report().contains(QStringLiteral("bands 3 to 7 become flat")));
    EXPECT_TRUE(report->Report().contains(QStringLiteral("line 7: HP 40.00 Hz -> high-pass: BW -12 40.3Hz (0.12 dB off at most)")))
        << report->Report().toStdString();
    EXPECT_EQ(unit_->Record().Band(kOut2, 0), before) << "nothing before Apply";

    report->findChild<QPushButton*>(QStringLiteral("btnApplyEq"))->click();
    // Band 1 of Out2 (channel 05) at -6.0 dB (code 3C), as a peak.
    auto& lines = unit_->GetJournal().Lines();
    ASSERT_TRUE(test::WaitUntil([&] {
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("10 02 00 01 0A 33 05 00 3C 00 "); });
    })) << EditsSeen();
    Drain();
    // -6.0 dB is 120 - 60 = 60, the 3C of the frame above. The wait ended with the first band's
    // frame, so the queue is drained before the later bands and the crossover are read.
    EXPECT_EQ(unit_->Record().Band(kOut2, 0).gain, 60);
    EXPECT_EQ(unit_->Record().Band(kOut2, 1).type, 1);
    EXPECT_EQ(unit_->Record().GetCrossover(kOut2).highPassType, 3) << "the high-pass line set the crossover";
    Settle();
    response::Plot reference;
    response::RecomputeOutput(reference, response::OutputFiltersOf(unit_->Record(), kOut2));
    std::vector<double> drawn = Graph(2)->CurveValues(OutputResponses::kTotalCurve);
    ASSERT_EQ(drawn.size(), reference.total().response().size());
    // A sample of the grid, one point in 64, is enough to notice a filter that is missing or
    // different.
    for (std::size_t i = 0; i < drawn.size(); i += 64)
        EXPECT_NEAR(drawn[i], reference.total().response()[i], 1e-4) << "point " << i;

    // Written out again, the bands are the file's two filters, and the high-pass its third.
    const std::string out = dir.Path("out2.txt");
    ASSERT_TRUE(window_->EqFiles().ExportFile(kOut2, QString::fromStdString(out), FilterTextFormat::Apo));
    std::ifstream file(out);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const FilterTextContent written = ReadFilterText(text);
    ASSERT_EQ(written.filters.size(), 3u);
    EXPECT_NEAR(written.filters[0].gainDb, -6.0, 1e-9);
    EXPECT_EQ(written.filters[2].kind, TextFilterKind::HighPass) << "the crossover is written after the bands";

    window_->Menu().Action(QStringLiteral("Undo"))->trigger();
    Drain();
    // The import changed bands and crossover together, yet a single undo must reach back to the
    // state before it.
    EXPECT_EQ(unit_->Record().Band(kOut2, 0), before) << "one step undoes the whole import";
}

TEST_F(OutputEqTest, AFileNoBandHoldsIsReportedAndChangesNothing) {
    WaitForReadAll();
    test::ScratchDir dir;
    // A notch is a valid filter line that no band type of the unit can take, so the report has to
    // name the line and its kind.
    const std::string apo = dir.Write("notch.txt", "Filter 1: ON NO Fc 50 Hz Q 10\n");
    const std::size_t framesBefore = test::Edits(unit_->GetJournal()).size();
    window_->EqFiles().ImportFile(5, QString::fromStdString(apo));
    auto* report = window_->findChild<EqImportDialog*>(QStringLiteral("fmEqImport"));
    ASSERT_TRUE(report->isVisible());
    EXPECT_EQ(report->Report(), "line 1: no band of the unit is a NO filter");
    // With nothing to send, Apply is hidden and the dialog can only be closed.
    EXPECT_FALSE(report->findChild<QPushButton*>(QStringLiteral("btnApplyEq"))->isVisible());
    report->reject();
    EXPECT_EQ(test::Edits(unit_->GetJournal()).size(), framesBefore);
}

// An output with no filter on is exported as such, and that file read into another output sets its
// bands flat (as the file says) instead of being refused; a text that is no filter file at all is.
TEST_F(OutputEqTest, AFlatOutputsFileSetsTheBandsFlat) {
    constexpr int kOut2 = 5, kOut3 = 6;
    WaitForReadAll();
    // Gives Out2 a band at -6 dB to lose, sent as an edit so that the unit has it too.
    Operations().SetBand(kOut2, 2, PeqBand{60, 118, 30, 0}, false);
    Drain();
    // Without this, the check for flat bands further down could pass on an output that was flat
    // from the start.
    ASSERT_EQ(unit_->Record().Band(kOut2, 2).gain, 60);
    test::ScratchDir dir;
    const std::string flat = dir.Path("flat.txt");
    ASSERT_TRUE(window_->EqFiles().ExportFile(kOut3, QString::fromStdString(flat), FilterTextFormat::Rew));
    window_->EqFiles().ImportFile(kOut2, QString::fromStdString(flat));
    auto* report = window_->findChild<EqImportDialog*>(QStringLiteral("fmEqImport"));
    ASSERT_TRUE(report->isVisible());
    EXPECT_TRUE(report->Report().contains(QStringLiteral("bands 1 to 7 become flat"))) << report->Report().toStdString();
    report->findChild<QPushButton*>(QStringLiteral("btnApplyEq"))->click();
    Drain();
    for (int b = 0; b < kBands; ++b) EXPECT_EQ(unit_->Record().Band(kOut2, b).gain, kEqGainZeroCode) << "band " << b + 1;

    const std::string measurement = dir.Write("room.txt", "* Freq(Hz) SPL(dB)\n20 80.1\n25 80.3\n");
    // Counted again after the first import was applied, so that only frames of the refused file
    // would show up.
    const std::size_t framesBefore = test::Edits(unit_->GetJournal()).size();
    window_->EqFiles().ImportFile(kOut2, QString::fromStdString(measurement));
    // The dialog found earlier is used again for the second file, so it must be visible anew and
    // hold the new report.
    ASSERT_TRUE(report->isVisible());
    EXPECT_EQ(report->Report(), "The file holds no filter settings.");
    EXPECT_FALSE(report->findChild<QPushButton*>(QStringLiteral("btnApplyEq"))->isVisible());
    report->reject();
    Drain();
    EXPECT_EQ(test::Edits(unit_->GetJournal()).size(), framesBefore);
}

// A measurement as REW exports it: flat at `level` from 20 Hz to 20 kHz, with a mode of `modeDb` at
// `modeHz` (a bell a tenth of an octave wide), phase 0.
std::string MeasurementText(double level, double modeHz = 1000.0, double modeDb = 0.0) {
    std::ostringstream text;
    text << "* Measurement data measured by REW\n* Freq(Hz), SPL(dB), Phase(degrees)\n";
    // 48 points an octave: 479 points from 20 Hz to about 19.9 kHz, the last step before the
    // limit.
    for (double hz = 20.0; hz <= 20000.0 * 1.0001; hz *= std::pow(2.0, 1.0 / 48.0)) {
        // The distance from the mode in tenths of an octave. At the mode x is 0 and the full
        // modeDb is added; a tenth of an octave away x is 1 and about 37 % remains, so 8 dB
        // becomes 2.9 dB. With modeDb 0 the text is flat.
        const double x = std::log2(hz / modeHz) / 0.1;
        text << hz << ", " << level + modeDb * std::exp(-x * x) << ", 0.0\n";
    }
    return text.str();
}

// The grid point nearest a frequency.
std::size_t GridPoint(double hz) {
    const response::Curve& grid = response::Grid().hz;
    // A binary search, so it relies on the grid rising. It gives the first point at or above the
    // frequency; above the last grid point it gives the grid's size, which is no valid index.
    return static_cast<std::size_t>(std::lower_bound(grid.begin(), grid.end(), hz) - grid.begin());
}

// A measurement on Out2: the measured curve drawn around 0 dB and only where measured, the predicted
// curve always the measured plus the output's total, also while a band is dragged; each can be
// hidden; in phase mode the file's phase and the predicted phase (the output's added), nothing for a
// file without phase; nothing once the measurement is removed.
TEST_F(OutputEqTest, AMeasurementDrawsMeasuredAndPredictedCurvesThatFollowADraggedBand) {
    constexpr int kOut2 = 5;
    WaitForReadAll();
    Open(2);
    Settle();
    test::ScratchDir dir;
    const std::string path = dir.Write("speaker.txt", MeasurementText(85.0));
    ASSERT_TRUE(window_->EqFiles().LoadMeasurement(kOut2, QString::fromStdString(path)));
    Settle();
    ResponseGraph* graph = Graph(2);
    auto* label = Find<QLabel>(QStringLiteral("lblMeasureOut2"));
    EXPECT_TRUE(label->isVisible());
    // The flat level of the file becomes the 0 dB line, so the measured curve is 85 - 85 = 0
    // inside its range.
    EXPECT_EQ(label->text(), "speaker.txt: 0 dB = 85.0 dB");

    // Unmeasured points are NaN and must be so in both curves. They are tested apart because a
    // comparison with NaN is false and would let a wrong point through.
    auto predictedIsMeasuredPlusTotal = [&] {
        const std::vector<double> measured = graph->CurveValues(MeasuredCurves::kMeasuredCurve);
        const std::vector<double> predicted = graph->CurveValues(MeasuredCurves::kPredictedCurve);
        const std::vector<double> total = graph->CurveValues(OutputResponses::kTotalCurve);
        if (measured.size() != total.size() || predicted.size() != total.size()) return false;
        for (std::size_t i = 0; i < total.size(); ++i) {
            if (std::isnan(measured[i]) != std::isnan(predicted[i])) return false;
            if (!std::isnan(measured[i]) && std::abs(predicted[i] - (measured[i] + total[i])) > 1e-9) return false;
        }
        return true;
    };
    const std::vector<double> measured = graph->CurveValues(MeasuredCurves::kMeasuredCurve);
    ASSERT_EQ(measured.size(), response::kGridSize);
    // The last grid point below 19 Hz, clear of the file's first frequency of 20 Hz.
    EXPECT_TRUE(std::isnan(measured[GridPoint(19.0) - 1])) << "nothing is drawn below the measured range";
    EXPECT_NEAR(measured[GridPoint(20.5)], 0.0, 1e-9);
    EXPECT_NEAR(measured[GridPoint(1000.0)], 0.0, 1e-9);
    EXPECT_TRUE(predictedIsMeasuredPlusTotal());

    const std::vector<double> before = graph->CurveValues(MeasuredCurves::kPredictedCurve);
    const QPoint from = MarkerAt(2, 0);
    // Up and to the right: y grows downwards, so -40 raises the gain, and both gain and frequency
    // of band 1 change.
    Drag(2, from, from + QPoint(40, -40));
    Settle();
    const std::vector<double> after = graph->CurveValues(MeasuredCurves::kPredictedCurve);
    EXPECT_NE(after, before) << "the dragged band moves the predicted curve";
    EXPECT_TRUE(predictedIsMeasuredPlusTotal());

    // The action toggles: the first trigger hides the measured curve while the predicted one
    // stays, the second brings it back.
    Find<QAction>(QStringLiteral("actMeasuredShownOut2"))->trigger();
    EXPECT_FALSE(graph->HasCurve(MeasuredCurves::kMeasuredCurve));
    EXPECT_TRUE(graph->HasCurve(MeasuredCurves::kPredictedCurve));
    Find<QAction>(QStringLiteral("actMeasuredShownOut2"))->trigger();
    EXPECT_TRUE(graph->HasCurve(MeasuredCurves::kMeasuredCurve));

    Find<QRadioButton>(QStringLiteral("rbShowPhaseOut2"))->click();
    {
        // The file's phase is 0°: the predicted phase is the output's own where measured.
        const std::vector<double> phase = graph->CurveValues(MeasuredCurves::kMeasuredCurve);
        const std::vector<double> predictedPhase = graph->CurveValues(MeasuredCurves::kPredictedCurve);
        const std::vector<double> totalPhase = graph->CurveValues(OutputResponses::kTotalCurve);
        ASSERT_EQ(phase.size(), response::kGridSize);
        ASSERT_EQ(predictedPhase.size(), response::kGridSize);
        ASSERT_EQ(totalPhase.size(), response::kGridSize);
        EXPECT_TRUE(std::isnan(phase[GridPoint(19.0) - 1]));
        EXPECT_EQ(phase[GridPoint(1000.0)], 0.0);
        // Guards the comparison below: if the output's phase were 0 as well, the predicted phase
        // would match without anything having been added.
        EXPECT_NE(totalPhase[GridPoint(100.0)], 0.0) << "the output's bands turn the phase";
        for (double hz : {30.0, 100.0, 1000.0, 15000.0})
            EXPECT_NEAR(predictedPhase[GridPoint(hz)], totalPhase[GridPoint(hz)], 1e-9) << hz;
        EXPECT_FALSE(graph->HasCurve(MeasuredCurves::kTargetCurve)) << "the target has no phase";
        EXPECT_EQ(label->text(), "speaker.txt: measured phase");
    }
    Find<QRadioButton>(QStringLiteral("rbShowGainOut2"))->click();
    EXPECT_TRUE(predictedIsMeasuredPlusTotal());

    // Removing the measurement must clear what depends on it: the three curves, the label and the
    // offer to fit.
    Find<QAction>(QStringLiteral("actMeasureRemoveOut2"))->trigger();
    for (int id : {MeasuredCurves::kMeasuredCurve, MeasuredCurves::kPredictedCurve, MeasuredCurves::kTargetCurve})
        EXPECT_FALSE(graph->HasCurve(id)) << id;
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(Find<QAction>(QStringLiteral("actEqFitOut2"))->isEnabled());

    // A file without phase: its curves in magnitude mode, none in phase mode.
    const std::string levels = dir.Write("levels.frd", "20 80\n20000 80\n");
    ASSERT_TRUE(window_->EqFiles().LoadMeasurement(kOut2, QString::fromStdString(levels)));
    EXPECT_TRUE(graph->HasCurve(MeasuredCurves::kMeasuredCurve));
    Find<QRadioButton>(QStringLiteral("rbShowPhaseOut2"))->click();
    EXPECT_FALSE(graph->HasCurve(MeasuredCurves::kMeasuredCurve)) << "a magnitude curve on a phase graph";
    EXPECT_FALSE(graph->HasCurve(MeasuredCurves::kPredictedCurve));
    EXPECT_EQ(label->text(), "levels.frd: no phase in the file");
    // The measurement was kept while phase mode hid its curves, so the magnitude label returns
    // without loading the file again.
    Find<QRadioButton>(QStringLiteral("rbShowGainOut2"))->click();
    EXPECT_EQ(label->text(), "levels.frd: 0 dB = 80.0 dB");
}

// The fit of Out2's bands to a measured mode: Fit shows the predicted curve with the bands found and
// sends nothing; Cancel brings back the output's own; Apply sends the bands, and the predicted curve
// then comes from the output's new total.
TEST_F(OutputEqTest, AFitIsShownAsThePredictedCurveAndAppliedOnlyOnAccept) {
    constexpr int kOut2 = 5;
    WaitForReadAll();
    Open(2);
    Settle();
    Drain();
    test::ScratchDir dir;
    // A level of 80 dB with a narrow 8 dB mode at 200 Hz, well inside the range fitted below.
    const std::string path = dir.Write("mode.frd", MeasurementText(80.0, 200.0, 8.0));
    ASSERT_TRUE(window_->EqFiles().LoadMeasurement(kOut2, QString::fromStdString(path)));
    ResponseGraph* graph = Graph(2);
    const std::size_t mode = GridPoint(200.0);
    const double ownPredicted = graph->CurveValues(MeasuredCurves::kPredictedCurve)[mode];
    EXPECT_GT(ownPredicted, 6.0) << "the mode as measured, above the 0 dB line";
    const double unsmoothed = graph->CurveValues(MeasuredCurves::kMeasuredCurve)[mode];
    // The mode is far narrower than a third of an octave, so averaging must lower its peak by more
    // than 1 dB.
    Find<QAction>(QStringLiteral("actSmooth3Out2"))->trigger();
    EXPECT_LT(graph->CurveValues(MeasuredCurves::kMeasuredCurve)[mode], unsmoothed - 1.0) << "a third of an octave";
    Find<QAction>(QStringLiteral("actSmoothNoneOut2"))->trigger();
    // Exactly the earlier value: smoothing is worked out from the measured data and does not
    // replace it.
    EXPECT_EQ(graph->CurveValues(MeasuredCurves::kMeasuredCurve)[mode], unsmoothed);
    const auto bandsBefore = response::BandsOf(unit_->Record(), kOut2);
    const std::size_t editsBefore = test::Edits(unit_->GetJournal()).size();

    // Run twice, so it also checks that a reopened dialog offers no Apply until Fit has been
    // pressed again. The range of 100 to 400 Hz leaves an octave on either side of the mode. The
    // returned dialog belongs to the window's EqFiles().
    auto fit = [&] {
        window_->EqFiles().ShowFit(kOut2);
        EqFitDialog& dialog = window_->EqFiles().Fit();
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QSpinBox*>(QStringLiteral("sbFitLow"))->setValue(100);
        dialog.findChild<QSpinBox*>(QStringLiteral("sbFitHigh"))->setValue(400);
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnApplyFit"))->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("btnFit"))->click();
        EXPECT_TRUE(dialog.Result().contains(QStringLiteral("RMS difference"))) << dialog.Result().toStdString();
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnApplyFit"))->isEnabled());
        return &dialog;
    };
    EqFitDialog* dialog = fit();
    EXPECT_TRUE(graph->HasCurve(MeasuredCurves::kTargetCurve)) << "the target is shown while fitting";
    // The prediction at the mode was above 6 dB before; the found bands must bring it to within
    // 1.5 dB of the 0 dB line.
    EXPECT_LT(std::abs(graph->CurveValues(MeasuredCurves::kPredictedCurve)[mode]), 1.5) << "the mode taken down";
    Drain();
    EXPECT_EQ(test::Edits(unit_->GetJournal()).size(), editsBefore) << "nothing sent before Apply";

    dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    // Cancel must drop the found bands from the prediction, not just close the dialog, and the
    // unit must have heard nothing of them.
    EXPECT_NEAR(graph->CurveValues(MeasuredCurves::kPredictedCurve)[mode], ownPredicted, 1e-9);
    Drain();
    EXPECT_EQ(test::Edits(unit_->GetJournal()).size(), editsBefore);
    EXPECT_EQ(response::BandsOf(unit_->Record(), kOut2), bandsBefore);

    dialog = fit();
    // Copied before Apply, because the same curve is afterwards drawn from the output's real
    // bands.
    const std::vector<double> preview = graph->CurveValues(MeasuredCurves::kPredictedCurve);
    dialog->findChild<QPushButton*>(QStringLiteral("btnApplyFit"))->click();
    Drain();
    Settle();
    EXPECT_GT(test::Edits(unit_->GetJournal()).size(), editsBefore);
    EXPECT_NE(response::BandsOf(unit_->Record(), kOut2), bandsBefore);
    const std::vector<double> applied = graph->CurveValues(MeasuredCurves::kPredictedCurve);
    // What was previewed must be what is applied: 1e-6 dB leaves no room for bands being rounded
    // between the two. Points outside the measured range are NaN and are passed over.
    for (std::size_t i = 0; i < applied.size(); i += 97) {
        if (!std::isnan(preview[i])) {
            EXPECT_NEAR(applied[i], preview[i], 1e-6) << "point " << i;
        }
    }
}

TEST_F(OutputEqTest, AMeasurementThatCannotBeReadIsToldByItsLineAndDrawsNothing) {
    WaitForReadAll();
    Open(2);
    test::ScratchDir dir;
    const std::string path = dir.Write("broken.txt", "* REW\n20, 80\n40, 81\n30, 79\n");
    EXPECT_FALSE(window_->EqFiles().LoadMeasurement(5, QString::fromStdString(path)));
    auto* box = Find<InformationDialog>(QStringLiteral("fmInformation"));
    EXPECT_TRUE(box->Message().startsWith(QStringLiteral("broken.txt: line 4: "))) << box->Message().toStdString();
    // No curve is left behind from the two good lines before the bad one.
    EXPECT_FALSE(Graph(2)->HasCurve(MeasuredCurves::kMeasuredCurve));
    EXPECT_FALSE(Find<QAction>(QStringLiteral("actEqFitOut2"))->isEnabled());
}

// A FIFO with no writer (or a device, or a folder) offered as a measurement or an EQ file is refused
// at once: reading it would hold the window until something wrote to it.
TEST_F(OutputEqTest, WhatIsNoRegularFileIsRefusedWithoutWaitingForIt) {
    WaitForReadAll();
    Open(2);
    test::ScratchDir dir;
    const std::string fifo = dir.Path("pipe.txt");
    // A pipe that nobody writes to. Opening one for reading normally waits for a writer, so the
    // kind of file has to be found out before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(window_->EqFiles().LoadMeasurement(5, QString::fromStdString(fifo)));
    auto* box = Find<InformationDialog>(QStringLiteral("fmInformation"));
    EXPECT_EQ(box->Message(), "pipe.txt is not a regular file.");
    EXPECT_FALSE(Graph(2)->HasCurve(MeasuredCurves::kMeasuredCurve));
    // Closed before the imports, which report in their own dialog instead of this box.
    box->accept();

    const std::size_t framesBefore = test::Edits(unit_->GetJournal()).size();
    for (const std::string& path : {fifo, dir.Path("")}) {
        window_->EqFiles().ImportFile(5, QString::fromStdString(path));
        auto* report = window_->findChild<EqImportDialog*>(QStringLiteral("fmEqImport"));
        ASSERT_TRUE(report->isVisible());
        EXPECT_TRUE(report->Report().endsWith(QStringLiteral("is not a regular file."))) << report->Report().toStdString();
        // Closed in each round, so the visibility check of the next path cannot be met by the
        // report of the one before.
        report->reject();
    }
    Drain();
    EXPECT_EQ(test::Edits(unit_->GetJournal()).size(), framesBefore);
}

}  // namespace
}  // namespace korvade
