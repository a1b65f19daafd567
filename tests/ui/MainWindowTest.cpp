/*
 * Drives a complete main window on the offscreen platform and compares what it shows with fixed
 * texts, sizes and view codes. Each test gets a new window whose port leads nowhere, so the
 * contents come from the default record and from what the test itself does. Input enters by
 * clicking buttons, triggering menu items, calling the window's session, or writing straight into
 * its record. The results are read back from child widgets found by object name, which makes those
 * names part of what is tested. A page is built when it is first shown, so its groups can be
 * looked up only after its button was clicked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <memory>

#include "GuiTestSupport.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/dialogs/ExitDialog.h"
#include "ui/mainwindow/MainWindow.h"

namespace korvade {
namespace {

// The nine views as the function bar shows them, left to right: view code, button, caption, and
// the graph and parameter groups of its page.
struct ViewButton {
    // The value CurrentView() reports. The outputs use 4 to 7, which are also their channel
    // numbers in the record, so an output's bit in a link mask is its code minus 4: Out3 has code
    // 6 and bit 2.
    int code;
    // An object name, passed to findChild(); a control renamed in the window has to be renamed
    // here as well.
    const char* button;
    const char* caption;
    const char* graphGroup;
    const char* paramGroup;
};
// The first row is the view a new window opens with, so the tests that walk the table begin by
// clicking a button that is already down.
const ViewButton kViewButtons[] = {
    {10, "rzbMenuGain", "Gain", "rzgFftGain", "rzgParamGain"},
    {12, "rzbMenuGate", "Gate", "rzgFftGate", "rzgParamGate"},
    {8, "rzbMenuComp", "Comp", "rzgFftComp", "rzgParamComp"},
    {9, "rzbMenuDelay", "Delay", "rzgFftDelay", "rzgParamDelay"},
    {11, "rzbMenuMatrix", "Matrix", "rzgFftMatrix", "rzgParamMatrix"},
    {4, "rzbMenuOut1", "Out1", "rzgFftOut1", "rzgParamOut1"},
    {5, "rzbMenuOut2", "Out2", "rzgFftOut2", "rzgParamOut2"},
    {6, "rzbMenuOut3", "Out3", "rzgFftOut3", "rzgParamOut3"},
    {7, "rzbMenuOut4", "Out4", "rzgFftOut4", "rzgParamOut4"},
};

// A window whose auto-connect goes to a device that does not exist: no unit, no network traffic.
EditorOptions OfflineOptions() {
    // The path must stay one that cannot exist on the test machine. With a real port the start
    // texts, such as "Disconnected", would depend on what is plugged in.
    EditorOptions options;
    options.port = QStringLiteral("/nonexistent/ttyKorvade");
    return options;
}

// Googletest builds a new fixture object for each test, so records, masks and views changed by one
// test do not reach the next. Language is the exception, being shared by the whole process, and is
// put back by a member.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because Qt ends the program when a widget is constructed without an
        // application object.
        test::EnsureGuiApplication();
        window = std::make_unique<MainWindow>(OfflineOptions());
    }
    // Gives null when no child has both this name and this type. Tests that use the result without
    // checking rely on the control being there, and a missing one then crashes the run instead of
    // failing a single check.
    template <typename T>
    T* Find(const char* name) {
        return window->findChild<T*>(QLatin1String(name));
    }
    // A missing label yields a text such as "<missing lbPstNum>", so the comparison fails with the
    // name in its message and no null pointer is followed.
    QString LabelText(const char* name) {
        auto* label = Find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Looks for the common base class, so the same call serves every kind of Qt button.
    QString ButtonText(const char* name) {
        auto* button = Find<QAbstractButton>(name);
        return button ? button->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    // Declared before the window and therefore destroyed after it: the language goes back to
    // English when the fixture's window is already gone.
    test::EnglishAfterTest english;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, TitleAndDesignSize) {
    EXPECT_EQ(window->objectName(), "fmMain");
    EXPECT_EQ(window->windowTitle(), "Belmarq DSP Korvade Editor V1.0");
    EXPECT_EQ(window->size(), QSize(1118, 720));
}

// Tries a window at, below and above the design size. Scroll bars and sizes settle through events
// after show() and resize() return, so each state is waited for, up to 3 seconds, and not read at
// once.
TEST_F(MainWindowTest, DesignLayoutFitsWithoutScrollingAndScrollsBelowIt) {
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    // A scroll bar also counts as not visible while its window is hidden. The first wait therefore
    // asks for a visible window too; without that it would hold before anything was laid out.
    auto scrolling = [scroll] {
        return scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible();
    };
    window->show();
    EXPECT_TRUE(test::WaitUntil([&] { return window->isVisible() && !scrolling(); }, 3000))
        << "scroll bars at the design size";
    // Smaller than 1118 x 720 in both directions, so both bars have to appear, not just one.
    window->resize(900, 600);
    EXPECT_TRUE(test::WaitUntil([&] {
        return scroll->verticalScrollBar()->isVisible() && scroll->horizontalScrollBar()->isVisible();
    }, 3000)) << "no scroll bars below the design size";
    // With 180 pixels more height than the design, the stack itself must pass 700. Missing scroll
    // bars alone would not show that the extra room reaches it.
    window->resize(1400, 900);
    EXPECT_TRUE(test::WaitUntil([&] { return !scrolling() && Find<QStackedWidget>("rzgMain")->height() > 700; }, 3000))
        << "the main area grows with the window";
}

TEST_F(MainWindowTest, EveryNamedControlExists) {
    struct Named {
        const char* name;
        const char* type;
    };
    // The type is the least a control must be, since inherits() accepts subclasses: "fmExit" is an
    // ExitDialog and passes as a QDialog.
    const Named controls[] = {
        {"rzgFunction", "QWidget"},  {"lbConInterface", "QLabel"}, {"rzbMenuLink", "QPushButton"},
        {"rzgMain", "QStackedWidget"}, {"rzgPreset", "QWidget"},   {"lAddress", "QLabel"},
        {"lbShowIdNumber", "QLabel"}, {"lbShowIp", "QLabel"},      {"lPreset", "QLabel"},
        {"lbPstNum", "QLabel"},       {"lbPstName", "QLabel"},     {"bStore", "QPushButton"},
        {"bRecall", "QPushButton"},   {"fmInformation", "QDialog"}, {"fmProcess", "QDialog"},
        {"fmExit", "QDialog"},        {"fmAbout", "QDialog"},
    };
    // Looked up as a plain QObject so that a control of the wrong class is reported with its real
    // class name and not as missing.
    for (const Named& c : controls) {
        QObject* found = window->findChild<QObject*>(QLatin1String(c.name));
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_TRUE(found->inherits(c.type)) << c.name << " is a " << found->metaObject()->className();
    }
    for (const ViewButton& v : kViewButtons) {
        auto* button = Find<QPushButton>(v.button);
        ASSERT_NE(button, nullptr) << v.button;
        EXPECT_EQ(button->text(), QLatin1String(v.caption));
        button->click();  // a view is built when it is first shown
        auto* graph = Find<QGroupBox>(v.graphGroup);
        auto* param = Find<QGroupBox>(v.paramGroup);
        ASSERT_NE(graph, nullptr) << v.graphGroup;
        ASSERT_NE(param, nullptr) << v.paramGroup;
        // Finding both groups in the window would not be enough, as they could sit on different
        // pages; a shared parent widget rules that out.
        EXPECT_EQ(graph->parentWidget(), param->parentWidget()) << "one page holds the pair of " << v.caption;
    }
}

// Pins what a window shows before any unit has answered. Store and Recall are enabled even in this
// state.
TEST_F(MainWindowTest, StartStateOfThePresetBarAndLinkButton) {
    EXPECT_EQ(LabelText("lbShowIdNumber"), "ID : 1");
    EXPECT_EQ(LabelText("lbShowIp"), "Disconnected");
    EXPECT_EQ(LabelText("lbPstNum"), "F00");  // the default record holds preset 0
    EXPECT_EQ(LabelText("lbPstName"), "Default Preset");
    EXPECT_EQ(LabelText("lAddress"), "Address");
    EXPECT_EQ(LabelText("lPreset"), "Preset");
    EXPECT_EQ(ButtonText("bStore"), "Store");
    EXPECT_EQ(ButtonText("bRecall"), "Recall");
    EXPECT_TRUE(Find<QPushButton>("bStore")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("bRecall")->isEnabled());
    EXPECT_EQ(ButtonText("rzbMenuLink"), "OffLine");
    EXPECT_FALSE(Find<QPushButton>("rzbMenuLink")->isChecked());
}

// Each session call must reach the labels before it returns, since no events are processed in
// between. Preset 0 is written as F00 and the others here as U with two digits: 5 gives U05 and 12
// gives U12.
TEST_F(MainWindowTest, SessionReportsReachThePresetBar) {
    Session& session = window->GetSession();
    session.SetDeviceId(17);
    EXPECT_EQ(LabelText("lbShowIdNumber"), "ID : 17");
    session.SetCurrentPresetNumber(5);
    EXPECT_EQ(LabelText("lbPstNum"), "U05");
    session.SetCurrentPresetNumber(0);
    EXPECT_EQ(LabelText("lbPstNum"), "F00");
    // Ten letters and four spaces make 14 characters. Copying exactly 14 leaves out the
    // terminating zero of the literal.
    const char name[] = "Stage Left    ";
    std::copy(name, name + 14, window->Unit().record.PresetName().begin());
    session.SetCurrentPresetNumber(12);
    // The name was written directly into the record's bytes, which tells nobody. This report is
    // what makes the bar read the name again.
    session.NotifyRecordReplaced();
    EXPECT_EQ(LabelText("lbPstNum"), "U12");
    EXPECT_EQ(LabelText("lbPstName").trimmed(), "Stage Left");
}

// The box shows the looked-up text for a key and the string itself when it is no key. Both
// messages go through the same dialog object, so the pointer found after the first one still
// serves for the second.
TEST_F(MainWindowTest, InformationShowsKeysLookedUpAndFixedTextsAsTheyAre) {
    window->GetSession().NotifyInformation("SID_INFO_ERROR_UNIT");
    auto* box = Find<QDialog>("fmInformation");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "Information");
    EXPECT_EQ(box->findChild<QLabel*>("lbMessage")->text(), "Wrong device !!");
    EXPECT_EQ(box->findChild<QPushButton*>("bOk")->text(), "OK");
    box->findChild<QPushButton*>("bOk")->click();
    EXPECT_FALSE(box->isVisible());
    window->GetSession().NotifyInformation("Password Error!!");
    EXPECT_EQ(box->findChild<QLabel*>("lbMessage")->text(), "Password Error!!");
}

TEST_F(MainWindowTest, ProgressWindowFollowsTheSession) {
    Session& session = window->GetSession();
    auto* process = Find<QDialog>("fmProcess");
    // The last two arguments are the position and the maximum, here 0 of 9; SetProgressPosition()
    // later moves only the position.
    session.ShowProgress("SID_UPLOAD_PARAMETER", 0, 9);
    EXPECT_TRUE(process->isVisible());
    EXPECT_EQ(process->windowTitle(), "Process");
    EXPECT_EQ(process->findChild<QLabel*>("lbStatus")->text(), "Uploading parameters, please wait...");
    session.SetProgressPosition(4);
    EXPECT_EQ(process->findChild<QProgressBar*>("pbProcess")->value(), 4);
    EXPECT_EQ(process->findChild<QProgressBar*>("pbProcess")->maximum(), 9);
    session.HideProgress();
    EXPECT_FALSE(process->isVisible());
}

TEST_F(MainWindowTest, ViewButtonsSwitchTheStackedPage) {
    auto* stack = Find<QStackedWidget>("rzgMain");
    EXPECT_EQ(window->CurrentView(), 10);
    EXPECT_TRUE(Find<QPushButton>("rzbMenuGain")->isChecked());
    for (const ViewButton& v : kViewButtons) {
        Find<QPushButton>(v.button)->click();
        EXPECT_EQ(window->CurrentView(), v.code) << v.button;
        ASSERT_NE(stack->currentWidget(), nullptr);
        // Searched from the current page, because a search from the window would also accept a
        // group on a page that is not showing.
        EXPECT_NE(stack->currentWidget()->findChild<QGroupBox*>(QLatin1String(v.graphGroup)), nullptr) << v.button;
        EXPECT_NE(stack->currentWidget()->findChild<QGroupBox*>(QLatin1String(v.paramGroup)), nullptr) << v.button;
        int down = 0;
        // Counting catches both ways to go wrong: 0 when the click released the button, 2 when the
        // former one stayed down.
        for (const ViewButton& other : kViewButtons) down += Find<QPushButton>(other.button)->isChecked() ? 1 : 0;
        EXPECT_EQ(down, 1) << "exactly one view button is down after " << v.button;
    }
}

// An output without a mask of its own is shown on the page of the output whose mask holds its bit.
// The current view stays the follower's code, 6, while the page is that of Out1, code 4. The
// labels keep their Out1 object names and change only their text.
TEST_F(MainWindowTest, LinkedOutputShowsItsLeadersPanelPair) {
    PresetRecord& record = window->Unit().record;
    // Out3 follows Out1: Out1's mask holds outputs 1 and 3, Out3's own mask is empty.
    record.SetLinkMask(4, 0b0101);
    record.SetLinkMask(6, 0);
    Find<QPushButton>("rzbMenuOut3")->click();
    EXPECT_EQ(window->CurrentView(), 6);
    auto* page = Find<QStackedWidget>("rzgMain")->currentWidget();
    EXPECT_NE(page->findChild<QGroupBox*>("rzgFftOut1"), nullptr);
    EXPECT_EQ(LabelText("lbFftChannelOut1"), "Out3") << "the leader's page names the follower it shows";
    EXPECT_EQ(LabelText("lbGainNameOut1"), "Out3");
    // The same page now stands for its own output, so the text written for the follower has to be
    // replaced.
    Find<QPushButton>("rzbMenuOut1")->click();
    EXPECT_EQ(LabelText("lbFftChannelOut1"), "Out1");
}

TEST_F(MainWindowTest, OutputThatNoPanelClaimsKeepsTheView) {
    PresetRecord& record = window->Unit().record;
    // Gives channels 4, 6 and 7 the masks 1, 4 and 8, each holding just its own output, and
    // channel 5 the mask 0. Bit 1, which stands for Out2, is then in no mask, so there is no page
    // to show for it.
    for (int c = 4; c < 8; ++c) record.SetLinkMask(c, static_cast<std::uint16_t>(c == 5 ? 0 : 1 << (c - 4)));
    Find<QPushButton>("rzbMenuGate")->click();
    Find<QPushButton>("rzbMenuOut2")->click();
    EXPECT_EQ(window->CurrentView(), 12);
    EXPECT_TRUE(Find<QPushButton>("rzbMenuGate")->isChecked());
    EXPECT_NE(Find<QStackedWidget>("rzgMain")->currentWidget()->findChild<QGroupBox*>("rzgFftGate"), nullptr);
}

// close() returns false because the window refuses the close event and shows its question instead.
// The box must not block inside close(), or the clicks further down would never be reached. OK
// then closes the window from within the click.
TEST_F(MainWindowTest, CloseAsksFirstAndCancelKeepsTheWindow) {
    window->show();
    EXPECT_FALSE(window->close());
    auto* exitBox = Find<ExitDialog>("fmExit");
    ASSERT_TRUE(exitBox->isVisible());
    EXPECT_EQ(exitBox->windowTitle(), "Information");
    EXPECT_EQ(exitBox->findChild<QLabel*>("lbQuestion")->text(), "Really quit?");
    exitBox->findChild<QPushButton*>("bCancel")->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->close()) << "closing again asks again";
    EXPECT_TRUE(exitBox->isVisible());
    exitBox->findChild<QPushButton*>("bOk")->click();
    EXPECT_FALSE(window->isVisible());
}

// The window itself is not shown here; both boxes must appear on their own. The exit question is
// cancelled before the About window is opened.
TEST_F(MainWindowTest, MenuExitAndAboutOpenTheirWindows) {
    window->Menu().Action("Exit")->trigger();
    EXPECT_TRUE(Find<QDialog>("fmExit")->isVisible());
    Find<QDialog>("fmExit")->findChild<QPushButton*>("bCancel")->click();
    window->Menu().Action("About")->trigger();
    auto* about = Find<QDialog>("fmAbout");
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->findChild<QLabel*>("lbProductName")->text(), "Product Name : Belmarq DSP Korvade Editor");
    EXPECT_EQ(about->findChild<QLabel*>("lbVersion")->text(), "Version : V1.0");
}

}  // namespace
}  // namespace korvade
