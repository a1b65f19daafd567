// Rules every view of the editor keeps, one table each, a case per view or control: a linked
// follower moves with its leader while the unit hears one command, showing the record sends
// nothing, German relabels the view, and the meters grow with the window without losing their scale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "ui/app/ProductInfo.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/views/ViewTable.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/StepButtons.h"

namespace korvade {
namespace {

using test::CommandOf;
using test::CountCommand;
using test::Edits;

// What a control shows, as one text: a slider or step control its position, a field or label its
// text, a button its text and whether it is down.
std::string Shown(const QObject* control) {
    // A missing control becomes a text of its own, because Control() reports it without stopping
    // the test and the comparison that follows still needs a value.
    if (!control) return "<missing>";
    // The number is the slider's raw position, not the value the user reads: a gain slider
    // standing at 40 has "+4.0dB" in the field next to it, and a delay slider counts 882 for
    // 20.000 ms.
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) return std::to_string(slider->value());
    if (auto* steps = qobject_cast<const StepButtons*>(control)) return std::to_string(steps->Position());
    if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text().toStdString();
    if (auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text().toStdString();
    // The state comes before the text, so one comparison covers both: a pressed mute button reads
    // "down Mute", a released one "up Mute". A button that cannot be checked reads "up".
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return (button->isChecked() ? "down " : "up ") + button->text().toStdString();
    // A kind of control not handled above yields this text, so a table row that names one fails
    // until a branch is added here.
    return "<unknown control>";
}

// The text is compared exactly as Shown() builds it, including leading blanks: the compressor's
// attack field shows " 50ms", not "50ms".
struct Expect {
    const char* control;
    const char* shown;
};

// Every case starts from the same record: each input's gate at attack 50, release 300, hold 20 and
// threshold position -80; each output's compressor at ratio 1:1.1, knee 6 dB, attack 10 ms,
// release 100 ms and threshold -10 dB.
class ViewRules : public test::EditorFixture {
  protected:
    // The cases work controls of several views (and of a follower's own page, which cannot be shown
    // while it follows): every view is opened once, as its button opens it, before the unit is read.
    void SetUp() override {
        // The base class goes first, since the loop below already works on window_.
        EditorFixture::SetUp();
        // A view's controls exist only once it has been shown. Without this loop Control() would
        // find nothing for the views not yet opened.
        for (const ViewInfo& info : kViews) window_->ShowView(info.code);
        // Back to the view the editor starts with, so the cases begin from the same page.
        window_->ShowView(view::Gain);
    }
    // Writes to the unit's record only. The window learns of it through a read, so call this
    // before WaitForReadAll(). The commands for a gate or compressor edit also carry the settings
    // that were not touched, so the expected frames match only if those have known values.
    void StartFromKnownDynamics() {
        // Channels 0 to 3 are the inputs and 4 to 7 the outputs. The stored gate threshold 100 is
        // slider position -80, because the position is the stored value less 180.
        for (int input = 0; input < 4; ++input) unit_->Record().SetGate(input, {50, 300, 20, 100});
        // Attack and release are stored one below the milliseconds shown, so 9 is 10 ms and 99 is
        // 100 ms. The threshold moves in half decibels: 160 less 180 is position -20, which is -10
        // dB.
        for (int output = 4; output < 8; ++output) unit_->Record().SetComp(output, {1, 6, 9, 99, 160});
    }
    QObject* Control(const char* name) {
        // The search runs by object name through the whole window, hidden pages included, so a
        // control can be worked or read while another view is in front.
        QObject* control = window_->findChild<QObject*>(QLatin1String(name));
        // This check does not end the test and null is still returned. Shown() copes with null; a
        // caller that casts and uses the pointer relies on the name being right or checks it
        // first.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    std::string ShownBy(const char* name) { return Shown(Control(name)); }
    void ExpectShown(const std::vector<Expect>& expected) {
        // The control's name is added to the failure, as several rows often expect the same text.
        for (const Expect& e : expected) EXPECT_EQ(ShownBy(e.control), e.shown) << e.control;
    }
};

// ---------------------------------------------------------------------------------------------
// A follower follows: the whole link group shows the edit, the unit hears one command.

enum class Act { Slide, Click, Type, StepUp };

// One edit on a linked pair. Fields that the chosen act does not use stay 0 or null, for example
// the typed text of a slide.
struct FollowCase {
    const char* name;
    int leader;             // its link mask holds the group; the follower's own mask is empty
    // Bits count within the leader's own bank, inputs or outputs: 0b0101 with leader 0 joins InA
    // and InC, and with leader 4 it joins Out1 and Out3.
    std::uint16_t mask;
    int follower;
    Act act;
    const char* control;    // the control the user works
    // Must differ from the position the control has after the read, since a slider set to the
    // value it already has emits no change and no edit would follow.
    int position;           // Slide: the new position
    const char* typed;      // Type: the text entered
    // May name controls on other pages than the one worked, such as the mute buttons of the output
    // pages for a click in the Gain view.
    std::vector<Expect> group;  // what the group's controls show afterwards
    // Compared with its own state before the edit, so the table needs no expected text for it.
    const char* outside;    // a control of a channel outside the group, which keeps its state
    // Used twice: whole, to find the exact command, and cut down by CommandOf() to its code, to
    // count the commands of that kind.
    const char* frame;      // the one command the unit hears
    // Two markers that stand level after the edit, if the view has them.
    std::pair<const char*, const char*> level{nullptr, nullptr};
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FollowCase& c) { return out << c.name; }

// ViewRules brings the window and the unit, the second base brings GetParam().
class FollowerFollows : public ViewRules, public testing::WithParamInterface<FollowCase> {};

// The record is prepared in the unit and read into the window, then one control is worked as a
// user would. The window is checked first and the link afterwards.
TEST_P(FollowerFollows, TheGroupShowsTheEditAndTheUnitHearsOneCommand) {
    const FollowCase& c = GetParam();
    StartFromKnownDynamics();
    // The links are written before the read, so that the window takes them over with the rest of
    // the record.
    unit_->Record().SetLinkMask(c.leader, c.mask);
    unit_->Record().SetLinkMask(c.follower, 0);
    WaitForReadAll();
    Drain();
    // Both baselines are taken after the read has settled; taken earlier, they could describe the
    // state before the record arrived.
    const std::string outsideBefore = ShownBy(c.outside);
    const std::string code = CommandOf(c.frame);
    // The journal already holds earlier traffic, so the test judges the difference and not the
    // total.
    const long before = CountCommand(unit_->GetJournal(), code.c_str());

    QObject* control = Control(c.control);
    // Control() only records a failure, so the test has to stop here before the casts below use
    // the pointer.
    ASSERT_NE(control, nullptr);
    switch (c.act) {
        case Act::Slide:
            // Setting the value emits the same change signal as a drag that ends there.
            qobject_cast<QAbstractSlider*>(control)->setValue(c.position);
            break;
        case Act::Click:
            // Toggles the button and emits its click signals, as a press by the user does.
            qobject_cast<QAbstractButton*>(control)->click();
            break;
        case Act::Type: {
            auto* field = qobject_cast<QLineEdit*>(control);
            // Setting the text alone does not finish an edit in a line edit. The Return key does,
            // and that is what commits the value.
            field->setText(QLatin1String(c.typed));
            QTest::keyClick(field, Qt::Key_Return);
            break;
        }
        case Act::StepUp:
            // The arrow is a child button of the step control. One click is one step: the ratio
            // goes from position 1, shown as 1:1.1, to position 2, shown as 1:1.3.
            control->findChild<QToolButton*>(QStringLiteral("btUp"))->click();
            break;
    }
    // Checked straight after the edit, before the test drains the link, so the followers must have
    // moved by then.
    ExpectShown(c.group);
    // Only cases that name two markers come in here. x() is measured from the parent widget, so
    // the two must share a parent or have parents that stand level.
    if (c.level.first) {
        auto* first = qobject_cast<QWidget*>(Control(c.level.first));
        auto* second = qobject_cast<QWidget*>(Control(c.level.second));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->x(), second->x()) << c.level.first << " and " << c.level.second;
    }
    EXPECT_EQ(ShownBy(c.outside), outsideBefore) << c.outside;
    // The frame is compared whole, so a command with the right code but a wrong channel or value
    // fails here.
    EXPECT_TRUE(UnitReceived(c.frame)) << EditsSeen();
    Drain();
    // Counted after the drain, so that a late second command is seen too. If the window sent one
    // command for the leader and another for the follower, the difference would be 2.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), code.c_str()) - before, 1);
}

// The expected command names the channel whose control was worked, so a case that edits the
// follower expects the follower's channel in its frame, not the leader's. To add a case, choose an
// outside control beyond the mask and a value that differs from the starting record. The function
// at the end supplies the test's name, which must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, FollowerFollows,
    testing::Values(
        // InB follows InA.
        FollowCase{"GainPolarity", 0, 0b0011, 1, Act::Click, "rzbPhaseBackupInA", 0, nullptr,
                   {{"rzbPhaseBackupInA", "down Inverse"}, {"rzbPhaseBackupInB", "down Inverse"}},
                   "rzbPhaseBackupInC", "10 02 00 01 03 36 00 01 10 03 34"},
        FollowCase{"GainLevel", 0, 0b0011, 1, Act::Slide, "isGainBackupInA", 40, nullptr,
                   {{"isGainBackupInB", "40"}, {"cvdGainBackupInA", "+4.0dB"}, {"cvdGainBackupInB", "+4.0dB"}},
                   "isGainBackupInC", "10 02 00 01 04 34 00 40 01 10 03 71"},
        FollowCase{"GainMuteOnTheFollower", 0, 0b0011, 1, Act::Click, "rzbMuteBackupInB", 0, nullptr,
                   {{"rzbMuteBackupInA", "down Mute"}, {"rzbMuteBackupInB", "down Mute"}}, "rzbMuteBackupInC",
                   "10 02 00 01 03 35 01 01 10 03 36"},
        // InC follows InA.
        FollowCase{"GateAttack", 0, 0b0101, 2, Act::Slide, "isGateAttackInA", 98, nullptr,
                   {{"isGateAttackInC", "98"}, {"cvdGateAttackInC", "99ms"}}, "isGateAttackInB", "10 02 00 01 0A 3E 00 62 00 2C 01 14 00 64 00 10 03 0B"},
        FollowCase{"GateThresholdTypedIntoTheFollower", 0, 0b0101, 2, Act::Type, "cvdGateThresholdInC", 0, "-20",
                   {{"isGateThresholdInA", "-40"}, {"cvdGateThresholdInA", "-20.0dB"}, {"isGateThresholdInC", "-40"}},
                   "isGateThresholdInB", "10 02 00 01 0A 3E 02 32 00 2C 01 14 00 8C 00 10 03 B1"},
        // Out3 follows Out1.
        FollowCase{"CompAttack", 4, 0b0101, 6, Act::Slide, "isCompAttackOut1", 49, nullptr,
                   {{"isCompAttackOut3", "49"}, {"cvdCompAttackOut3", " 50ms"}}, "isCompAttackOut2", "10 02 00 01 0A 30 04 01 06 31 00 63 00 A0 00 10 03 CB"},
        FollowCase{"CompRatioStepOnTheFollower", 4, 0b0101, 6, Act::StepUp, "udCompRatioOut3", 0, nullptr,
                   {{"udCompRatioOut1", "2"}, {"cvdCompRatioOut1", "1:1.3"}, {"cvdCompRatioOut3", "1:1.3"}},
                   "udCompRatioOut2", "10 02 00 01 0A 30 06 02 06 09 00 63 00 A0 00 10 03 F2"},
        // Out2 follows Out1.
        FollowCase{"DelayOnTheFollower", 4, 0b0011, 5, Act::Slide, "isDelayOut2", 882, nullptr,
                   {{"isDelayOut1", "882"}, {"cvdDelayOut1", "20.000 ms"}, {"lbFftDelayTimeOut1", "20.000 ms"}},
                   "isDelayOut3", "10 02 00 01 04 38 05 72 03 10 03 48", {"imDelayOut1", "imDelayOut2"}},
        FollowCase{"OutputPagePolarity", 4, 0b0011, 5, Act::Click, "rzbPhaseOut1", 0, nullptr,
                   {{"rzbPhaseBackupOut1", "down Inverse"},
                    {"rzbPhaseOut2", "down Inverse"},
                    {"rzbPhaseBackupOut2", "down Inverse"}},
                   "rzbPhaseOut3", "10 02 00 01 03 36 04 01 10 03 30"},
        FollowCase{"OutputPageMuteFromTheGainView", 4, 0b0011, 5, Act::Click, "rzbMuteBackupOut2", 0, nullptr,
                   {{"rzbMuteOut1", "down Mute"}, {"rzbMuteOut2", "down Mute"}, {"rzbMuteBackupOut1", "down Mute"}},
                   "rzbMuteOut3", "10 02 00 01 03 35 05 01 10 03 32"},
        // The follower's own page cannot be shown while it follows: the leader's crossover shows the
        // edit, the unit hears the leader's command.
        FollowCase{"CrossoverFrequencyOfTheLeader", 4, 0b0011, 5, Act::Slide, "isHighCutFreqOut1", 200, nullptr,
                   {{"isHighCutFreqOut1", "200"}, {"cvdHighCutFreqOut1", "2.00KHz"}},
                   "isHighCutFreqOut3", "10 02 00 01 05 31 04 C8 00 00 10 03 F8"}),
    [](const testing::TestParamInfo<FollowCase>& shown) { return std::string(shown.param.name); });

// ---------------------------------------------------------------------------------------------
// A fill sends nothing: showing a changed record moves the controls, leaves the unit alone and
// makes no step to undo.

struct FillCase {
    const char* name;
    // Applied to the window's copy of the record, not to the unit's, so no read or edit takes part
    // in the change.
    std::function<void(PresetRecord&)> change;
    std::vector<Expect> shown;
};

std::ostream& operator<<(std::ostream& out, const FillCase& c) { return out << c.name; }

class FillSendsNothing : public ViewRules, public testing::WithParamInterface<FillCase> {};

// The record is changed behind the controls and then shown. Moving a slider or button from code
// can emit the same signals as a user's edit, so this test fails if a fill lets them through as
// edits.
TEST_P(FillSendsNothing, TheControlsShowTheRecord) {
    const FillCase& c = GetParam();
    WaitForReadAll();
    Drain();
    // Done after the read and the drain. A read that was still running could overwrite the change.
    c.change(window_->Unit().record);
    // Counts edits of all kinds, unlike the follower test, because a fill touches many controls
    // and may send no command at all.
    const std::size_t before = Edits(unit_->GetJournal()).size();
    window_->FillPanelsFromRecord();
    ExpectShown(c.shown);
    // Undo must be unavailable, which also requires that nothing before the fill counted as an
    // edit.
    EXPECT_FALSE(window_->Menu().Action("Undo")->isEnabled()) << "a fill is no edit";
    // Whatever a fill gave the link would be on its way now.
    EXPECT_TRUE(window_->GetSession().Idle());
    Drain();
    // The second half of the proof: even after the link has had time to work, the journal holds no
    // new edit.
    EXPECT_EQ(Edits(unit_->GetJournal()).size(), before);
}

// The rows pair stored values with what the controls make of them, often at the ends of a range,
// where a wrong offset or a clipped slider shows up first.
INSTANTIATE_TEST_SUITE_P(
    Views, FillSendsNothing,
    testing::Values(
        FillCase{"Gain",
                 [](PresetRecord& record) {
                     // Gain is stored in tenths of a decibel with 280 as zero: 300 less 280 is
                     // slider position 20, shown as +2.0dB.
                     record.SetGain(2, 300);
                     record.SetPolarity(5, 1);
                     record.SetMute(7, true);
                     record.SetSource(3, 1);
                 },
                 {{"isGainBackupInC", "20"},
                  {"cvdGainBackupInC", "+2.0dB"},
                  {"rzbPhaseBackupOut2", "down Inverse"},
                  {"rzbMuteBackupOut4", "down Mute"},
                  {"rzrSwitchBInD", "down DInD"}}},
        FillCase{"Gate",
                 [](PresetRecord& record) {
                     // Near the top of the threshold: 179 less 180 is position -1, and half a
                     // decibel per step gives -0.5dB. The times show one more than is stored, so
                     // 998 reads 999ms.
                     record.SetGate(1, {998, 2999, 9, 179});
                     record.SetGate(0, {0, 0, 500, 170});
                 },
                 {{"isGateThresholdInB", "-1"},
                  {"cvdGateThresholdInB", "-0.5dB"},
                  {"cvdGateAttackInB", "999ms"},
                  {"cvdGateHoldInB", "10ms"},
                  {"cvdGateReleaseInB", "3000ms"},
                  {"isGateThresholdInA", "-10"},
                  {"cvdGateHoldInA", "501ms"}}},
        FillCase{"Comp",
                 [](PresetRecord& record) { record.SetComp(5, {15, 0, 49, 2999, 0}); },
                 {{"udCompRatioOut2", "15"},
                  {"cvdCompRatioOut2", "Limit"},
                  {"cvdCompKneeOut2", "0dB"},
                  {"cvdCompAttackOut2", " 50ms"},
                  {"cvdCompReleaseOut2", "3000ms"},
                  {"isCompThresholdOut2", "-180"},
                  {"cvdCompThresholdOut2", "-90.0dB"}}},
        FillCase{"DelayInFeet",
                 [](PresetRecord& record) {
                     // The unit word picks the button of the same number, here rzbUnit2 for feet.
                     // It changes the texts alone; the slider stays in stored steps, so
                     // isDelayOut1 still reads 29988.
                     record.SetWord(rec::DelayUnit, 2);
                     record.SetDelay(4, 29988);
                     record.SetDelay(7, 4410);
                 },
                 {{"rzbUnit2", "down ft"},
                  {"rzbUnit0", "up ms"},
                  {"isDelayOut1", "29988"},
                  {"cvdDelayOut1", "766.329 ft"},
                  {"lbFftDelayTimeOut1", "766.329 ft"},
                  {"cvdDelayOut2", "0.000 ft"},
                  {"lbFftDelayTimeOut3", "0.000 ft"},
                  {"cvdDelayOut4", "112.695 ft"},
                  {"lbFftDelayTimeOut4", "112.695 ft"}}},
        FillCase{"Matrix",
                 [](PresetRecord& record) { record.SetMatrixMask(6, 0b1010); },
                 {{"rzbAMatrixOut3", "up InA"}, {"rzbBMatrixOut3", "down InB"}, {"rzbCMatrixOut3", "up InC"},
                  {"rzbDMatrixOut3", "down InD"}}},
        FillCase{"OutputPage",
                 [](PresetRecord& record) {
                     record.SetGain(7, 200);
                     record.SetPolarity(7, 1);
                 },
                 {{"isGainOut4", "-80"}, {"cvdGainOut4", "-8.0dB"}, {"rzbPhaseOut4", "down Inverse"}}},
        FillCase{"OutputEq",
                 [](PresetRecord& record) {
                     // The gain 150 is shown as 3dB and the frequency 200 as 2.00KHz. The band's
                     // fields show these only while Out1's first band is the one they belong to.
                     record.SetBand(4, 0, PeqBand{150, 200, 20, 2});
                     record.SetEqBypass(4, true);
                 },
                 {{"edFreq0", "2.00KHz"}, {"edGain0", "3dB"}, {"edQ0", "1.26"}, {"vrbEqBypassOut1", "down EQ Bypass"}}},
        FillCase{"Crossover",
                 [](PresetRecord& record) {
                     // The high-pass appears in the LowCut controls and the low-pass in the
                     // HighCut ones, since a high-pass cuts the lows. The slope number selects the
                     // entry of the box: 3 reads "BW -12" and 5 reads "LK -12".
                     record.SetHighPass(4, 120, 3);
                     record.SetLowPass(4, 250, 5);
                 },
                 {{"isLowCutFreqOut1", "120"},
                  {"cvdLowCutFreqOut1", "315.0Hz"},
                  {"rzcLowCutSlopOut1", "BW -12"},
                  {"isHighCutFreqOut1", "250"},
                  {"cvdHighCutFreqOut1", "6.35KHz"},
                  {"rzcHighCutSlopOut1", "LK -12"}}}),
    [](const testing::TestParamInfo<FillCase>& shown) { return std::string(shown.param.name); });

// ---------------------------------------------------------------------------------------------
// German relabels: every view's texts change with the language and come back in English.

struct LabelTexts {
    // For a button the texts include its state, as in "down Invertiert", so a language switch that
    // released the button would fail too.
    const char* control;
    const char* german;
    const char* english;
};

struct LanguageCase {
    const char* name;
    // Null if the case needs no click. The English texts below describe the view after this click.
    const char* clickFirst;  // a control worked before the switch (its state must survive it)
    std::vector<LabelTexts> texts;
    // If this is null, the text after the click is not used.
    const char* clickInGerman;  // a button toggled while German is in use
    const char* germanAfterClick;
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.name; }

class GermanRelabels : public ViewRules, public testing::WithParamInterface<LanguageCase> {};

// The texts are read three times: in English, in German and in English again. The last pass
// catches a label that is translated only one way.
TEST_P(GermanRelabels, AndEnglishComesBack) {
    const LanguageCase& c = GetParam();
    test::EnglishAfterTest english;
    // A mouse event reaches any widget, while click() exists on buttons only, and not all controls
    // named here need be buttons.
    if (c.clickFirst) QTest::mouseClick(qobject_cast<QWidget*>(Control(c.clickFirst)), Qt::LeftButton);
    for (const LabelTexts& t : c.texts) EXPECT_EQ(ShownBy(t.control), t.english) << t.control << " at start";
    window_->SelectLanguage(language::German);
    for (const LabelTexts& t : c.texts) EXPECT_EQ(ShownBy(t.control), t.german) << t.control;
    if (c.clickInGerman) {
        qobject_cast<QAbstractButton*>(Control(c.clickInGerman))->click();
        // The new state's text has to come from the language in use: a phase button pressed now
        // must read "Invertiert", not "Inverse".
        EXPECT_EQ(ShownBy(c.clickInGerman), c.germanAfterClick);
        // The second click restores the button. The OutputPage case lists rzbPhaseOut2 among its
        // texts as "up Normal", which the last check would otherwise find pressed.
        qobject_cast<QAbstractButton*>(Control(c.clickInGerman))->click();
    }
    window_->SelectLanguage(language::English);
    for (const LabelTexts& t : c.texts) EXPECT_EQ(ShownBy(t.control), t.english) << t.control << " back in English";
}

// Some rows expect the same word in both languages, such as "Hold" or "Knee"; they would catch a
// translation appearing where none is wanted. The titles of the Gate and Comp views also hold the
// chosen channel, so they show that the choice outlives the switch.
INSTANTIATE_TEST_SUITE_P(
    Views, GermanRelabels,
    testing::Values(
        LanguageCase{"Gain",
                     "rzbPhaseBackupOut3",
                     {{"rzbPhaseBackupOut3", "down Invertiert", "down Inverse"},
                      {"rzbMuteBackupOut3", "up Stumm", "up Mute"},
                      {"rzbPhaseBackupOut4", "up Normal", "up Normal"}},
                     "rzbMuteBackupOut1",
                     "down Stumm"},
        // The title keeps naming the input the plot shows.
        LanguageCase{"Gate",
                     "lbGateInB",
                     {{"lbGateThresholdInA", "Schwelle", "Threshold"},
                      {"lbGateThresholdInD", "Schwelle", "Threshold"},
                      {"lbGateHoldInC", "Hold", "Hold"},
                      {"lbGateAttackInA", "Attack", "Attack"},
                      {"lbGateReleaseInA", "Release", "Release"},
                      {"lbGateName", "In B  Gate", "In B  Gate"}},
                     nullptr,
                     nullptr},
        LanguageCase{"Comp",
                     "lbCompOut4",
                     {{"lbCompName", "Out 4  Kompressor", "Out 4  Compressor"},
                      {"lbCompThresholdOut1", "Schwelle", "Threshold"},
                      {"lbCompThresholdOut4", "Schwelle", "Threshold"},
                      {"lbCompRatioOut2", "Ratio", "Ratio"},
                      {"lbCompKneeOut3", "Knee", "Knee"},
                      {"lbCompAttackOut3", "Attack", "Attack"},
                      {"lbCompReleaseOut3", "Release", "Release"}},
                     nullptr,
                     nullptr},
        LanguageCase{"Delay",
                     nullptr,
                     {{"lbDelayOutput", "Ausgang", "Output"},
                      {"lbDelayUnit", "Einheit", "Unit"},
                      {"lbFftDelayOut", "Ausgangsdelay", "Output Delay"},
                      {"rzbUnit2", "up ft", "up ft"}},
                     nullptr,
                     nullptr},
        LanguageCase{"OutputPage",
                     "rzbPhaseOut1",
                     {{"rzbPhaseOut1", "down Invertiert", "down Inverse"},
                      {"rzbPhaseOut2", "up Normal", "up Normal"},
                      {"rzbMuteOut1", "up Stumm", "up Mute"},
                      {"lbFftParamOut1", "Frequenz  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )",
                       "Frequency  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )"}},
                     "rzbPhaseOut2",
                     "down Invertiert"}),
    [](const testing::TestParamInfo<LanguageCase>& shown) { return std::string(shown.param.name); });

// ---------------------------------------------------------------------------------------------
// Meters grow: a window 90 pixels taller moves a meter's top down by a ninth of the growth and its
// bottom by the whole growth, and every scale mark stays beside its segment.

struct MeterCase {
    const char* name;
    // The view that holds the meter. It must be in front when the window is resized, so that its
    // layout is really carried out.
    int view;
    const char* meter;
};

std::ostream& operator<<(std::ostream& out, const MeterCase& c) { return out << c.name; }

class MetersGrow : public ViewRules, public testing::WithParamInterface<MeterCase> {
  protected:
    // Given in window coordinates, because the meter, its lamp and its column have different
    // parents and their own y() values cannot be compared.
    int Top(const QWidget* widget) { return widget->mapTo(window_.get(), QPoint(0, 0)).y(); }
    // The halving drops a remainder, which is one reason the comparisons below allow a pixel.
    int Centre(const QWidget* widget) { return Top(widget) + widget->height() / 2; }
    // Every mark of the meter's scale sits level with the middle of its segment, and a lamp's
    // label with the lamp.
    void ExpectMarksBesideSegments(const SegmentMeter* meter, const char* when) {
        auto* column = dynamic_cast<MeterColumn*>(meter->parentWidget());
        // Leaves this helper only; the calling test carries on with its next step.
        ASSERT_NE(column, nullptr);
        const auto& marks = column->ScaleMarks();
        // Shifts the index past the lamp's mark: in a column with a lamp, the mark for segment 0
        // is marks[1].
        const std::size_t first = column->Limit() ? 1 : 0;  // "Limit" comes first
        // The count is settled before the loop, which indexes the marks by segment and would
        // otherwise run past a shorter list.
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(meter->SegmentCount()) + first);
        // The mark's rectangle is measured within the column, so the column's own top is added to
        // compare it with a segment.
        auto centre = [&](const MeterColumn::Mark& mark) { return Top(column) + mark.rect.top() + mark.rect.height() / 2; };
        for (int k = 0; k < meter->SegmentCount(); ++k) {
            // Adds up the meter's top in the window, the segment's top in the meter and half a
            // segment.
            int segment = Top(meter) + meter->SegmentTop(k) + meter->SegmentHeight() / 2;
            EXPECT_NEAR(centre(marks[first + static_cast<std::size_t>(k)]), segment, 1) << when << " mark " << k;
        }
        if (column->Limit()) {
            EXPECT_EQ(marks.front().text, QStringLiteral("Limit"));
            EXPECT_NEAR(centre(marks.front()), Centre(column->Limit()), 1) << when << " lamp";
        }
    }
};

// The positions at the design size are the reference for the taller window, so nothing depends on
// absolute pixel values.
TEST_P(MetersGrow, TheirSpanFollowsTheWindowAndTheScaleStaysBesideThem) {
    const MeterCase& c = GetParam();
    window_->resize(kDesignWidth, kDesignHeight);
    // A hidden window does not lay out its children the way a visible one does, so it is shown
    // before anything is measured.
    window_->show();
    window_->ShowView(c.view);
    // Resizing and layout work through events. Without delivering them the measurements would
    // still be the old ones.
    QCoreApplication::processEvents();
    auto* meter = window_->findChild<SegmentMeter*>(QLatin1String(c.meter));
    ASSERT_NE(meter, nullptr);
    // Null for a column without a limit lamp; the lamp's checks are then left out.
    const SegmentMeter* lamp = dynamic_cast<MeterColumn*>(meter->parentWidget())->Limit();
    const int top = Top(meter);
    const int bottom = top + meter->height();
    const int lampHeight = lamp ? lamp->height() : 0;
    ExpectMarksBesideSegments(meter, "design size");

    // 90 is divisible by nine, so a ninth of the growth is exactly 10 pixels and the checks can be
    // exact.
    window_->resize(kDesignWidth, kDesignHeight + 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(Top(meter), top + 10);
    // With the top 10 pixels lower and the bottom 90 lower, the meter itself has grown by 80.
    EXPECT_EQ(Top(meter) + meter->height(), bottom + 90);
    if (lamp) {
        // The lamp's extra 10 pixels equal the distance the meter's top moves down.
        EXPECT_EQ(lamp->height(), lampHeight + 10) << "the lamp grows by a ninth as well";
    }
    // Repeated at the new size, because marks placed once for the design size would no longer meet
    // the taller segments.
    ExpectMarksBesideSegments(meter, "taller");
}

// A meter added here must sit directly in a MeterColumn, as the test takes the lamp and the scale
// marks from the meter's parent.
INSTANTIATE_TEST_SUITE_P(Views, MetersGrow,
                         testing::Values(MeterCase{"GateInput", view::Gate, "pbLevelGateInB"},
                                         MeterCase{"GateChosenInput", view::Gate, "pbLevelGateIn"},
                                         MeterCase{"CompOutput", view::Comp, "pbLevelCompOut4"},
                                         MeterCase{"CompChosenOutput", view::Comp, "pbLevelCompOut"}),
                         [](const testing::TestParamInfo<MeterCase>& shown) { return std::string(shown.param.name); });

}  // namespace
}  // namespace korvade
