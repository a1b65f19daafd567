// The unit's service windows: test signal, device lock, device id and address, traffic logs, driven
// by object name against the virtual unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <set>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <QValidator>

#include "EditorFixture.h"
#include "common/UnitSetups.h"
#include "sim/UnitTcpServer.h"
#include "ui/dialogs/InformationDialog.h"
#include "protocol/CommandCatalog.h"
#include "ui/dialogs/TrafficLogDialogs.h"
#include "ui/mainwindow/MainMenu.h"

namespace korvade::test {
namespace {

// Keeps the traffic lines and information texts the session reports, so that a test can search
// them afterwards for something that must not appear.
struct LogWatch : SessionObserver {
    std::vector<std::string> traffic;
    std::vector<std::string> information;
    void TrafficLine(const std::string& line) override { traffic.push_back(line); }
    void Information(std::string_view text) override { information.emplace_back(text); }
};

// Adds to the shared editor fixture a start with chosen options and lookups inside one named
// window. Tests call Start themselves because the options of unit and editor differ from test to
// test; the network test builds its own window instead.
class ServiceTest : public EditorFixture {
  protected:
    void SetUp() override { EnsureGuiApplication(); }
    // log_ belongs to this class and is destroyed before the members of the base, so it has to
    // leave the session while it still exists. The null check covers a test that has already reset
    // window_.
    void TearDown() override {
        if (window_) window_->GetSession().RemoveObserver(&log_);
        EditorFixture::TearDown();
    }
    // The editor with these options on a virtual unit with these options.
    void Start(UnitOptions unitOptions = {}, EditorOptions options = {}) {
        // The virtual port has to be open before its path goes into the editor's options. The
        // observers join after the window is built, so they miss anything reported during
        // construction. A failed ASSERT returns only from Start, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        server_ = std::make_unique<PtyUnit>(std::move(unitOptions));
        std::string error;
        ASSERT_TRUE(server_->Open(error)) << error;
        unit_ = &server_->Unit();
        options.port = QString::fromStdString(server_->Path());
        window_ = std::make_unique<MainWindow>(options, clock_);
        window_->GetSession().AddObserver(&watch_);
        window_->GetSession().AddObserver(&log_);
    }
    void Trigger(const char* item) { window_->Menu().Action(QLatin1String(item))->trigger(); }
    // A widget of one window, by name.
    template <typename T>
    T* In(const char* dialog, const char* name) {
        // The search goes through the window first because object names repeat: bnExit, for one,
        // exists both in fmTest and in fmNetworkSetup. A search from the main window could return
        // the wrong one.
        auto* window = window_->findChild<QWidget*>(QLatin1String(dialog));
        EXPECT_NE(window, nullptr) << dialog;
        T* widget = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << dialog << " " << name;
        return widget;
    }
    bool Shown(const char* dialog) { return window_->findChild<QWidget*>(QLatin1String(dialog))->isVisible(); }
    // Waits until the unit has received a frame that starts with `head` ("10 02 00 01 03 39 01").
    bool UnitReceivedStart(const std::string& head) {
        // Held by reference, so each poll sees the frames that arrived since the last one.
        // Matching only the start lets callers leave out the checksum after "10 03". A frame
        // received before the call matches as well, so a test should look for bytes not sent
        // earlier.
        auto& lines = unit_->GetJournal().Lines();
        return WaitUntil([&] {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(head); });
        });
    }
    // Gives a null string while the box is missing or hidden, so comparing with the expected text
    // also checks that the message is on screen.
    QString Information() {
        auto* box = window_->findChild<InformationDialog*>(QStringLiteral("fmInformation"));
        return box && box->isVisible() ? box->Message() : QString();
    }
    void CloseInformation() {
        if (auto* box = window_->findChild<InformationDialog*>(QStringLiteral("fmInformation"))) box->accept();
    }

    LogWatch log_;
    EnglishAfterTest english_;
};

TEST_F(ServiceTest, TestSignalChoicesGoToTheUnitAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitForReadAll();
    Trigger("TestTone");
    ASSERT_TRUE(Shown("fmTest"));
    EXPECT_EQ(window_->findChild<QDialog*>("fmTest")->windowTitle(), "Input Signal Select");
    EXPECT_EQ(In<QRadioButton>("fmTest", "rbPinkNoise")->text(), "Pink Noise");
    auto* frequency = In<QComboBox>("fmTest", "cbSineFreq");
    ASSERT_EQ(frequency->count(), 31);
    EXPECT_EQ(frequency->itemText(0), "20Hz");
    EXPECT_EQ(frequency->itemText(30), "20KHz");
    EXPECT_TRUE(In<QRadioButton>("fmTest", "rbAnalogIn")->isChecked());

    // In the frame below, 00 01 is the device id and 03 counts the command byte 39 and its two
    // data bytes. The data is mode 1, pink noise, and frequency index 0, the 20Hz entry.
    In<QRadioButton>("fmTest", "rbPinkNoise")->click();
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 03 39 01 00 10 03")) << EditsSeen();

    // A frequency picks the sine.
    frequency->setCurrentIndex(frequency->findText("1KHz"));
    // Mode 3 is the sine and hex 11 is index 17, the position of 1KHz in the list. Changing the
    // frequency alone sends the command and also moves the radio button.
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 03 39 03 11 10 03")) << EditsSeen();
    EXPECT_TRUE(In<QRadioButton>("fmTest", "rbSineWave")->isChecked());

    // Every mode carries the frequency shown.
    frequency->setCurrentIndex(frequency->findText("63Hz"));
    In<QRadioButton>("fmTest", "rbWhiteNoise")->click();
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 03 39 02 05 10 03")) << EditsSeen();
    Drain();
    // The editor's own record has to follow the frame just sent: mode 2 with index 5, the 63Hz
    // entry.
    EXPECT_EQ(window_->Unit().record.TestSignal(), 2);
    EXPECT_EQ(window_->Unit().record.SineFreqIndex(), 5);

    In<QPushButton>("fmTest", "bnExit")->click();
    EXPECT_FALSE(Shown("fmTest"));
}

TEST_F(ServiceTest, TestSignalShowsTheRecordsChoiceAndFillingSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitForReadAll();
    // The values go straight into the record, as if read from the unit, and reach the widgets only
    // through FillPanelsFromRecord. Setting a widget from code can raise the same signals as a
    // user's choice, so the count of command 39 has to stay zero.
    window_->Unit().record.SetWord(rec::TestSignal, 3);
    window_->Unit().record.SetWord(rec::SineFreqIndex, 9);
    window_->FillPanelsFromRecord();
    Trigger("TestTone");
    EXPECT_TRUE(In<QRadioButton>("fmTest", "rbSineWave")->isChecked());
    EXPECT_EQ(In<QComboBox>("fmTest", "cbSineFreq")->currentText(), "160Hz");
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "39"), 0) << EditsSeen();

    // A fill while the window is open moves its choices and still sends nothing.
    window_->Unit().record.SetWord(rec::TestSignal, 1);
    // The record now says index 2, yet the frame expected below carries 09: this fill moves the
    // mode to pink noise and leaves the frequency box at 160Hz.
    window_->Unit().record.SetWord(rec::SineFreqIndex, 2);
    window_->FillPanelsFromRecord();
    EXPECT_TRUE(In<QRadioButton>("fmTest", "rbPinkNoise")->isChecked());
    // The user's choice is sent (with the sine frequency the window still shows), and is the only
    // test-signal command the unit heard.
    In<QRadioButton>("fmTest", "rbAnalogIn")->click();
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 03 39 00 09 10 03")) << EditsSeen();
    Drain();
    // The count covers the whole test, so a single 39 also proves that neither fill sent one.
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "39"), 1) << EditsSeen();
}

TEST_F(ServiceTest, LockSendsTheConfiguredCodeTypedTwiceAndGoesOffLine) {
    EditorOptions options;
    // Shorter than the four characters the fields allow, so the frame also shows how the rest is
    // filled.
    options.lockCode = QStringLiteral("Q7");
    ASSERT_NO_FATAL_FAILURE(Start({}, options));
    WaitForReadAll();
    Trigger("Lock");
    ASSERT_TRUE(Shown("fmLockSetup"));
    EXPECT_EQ(window_->findChild<QDialog*>("fmLockSetup")->windowTitle(), "Lock Setting");
    EXPECT_EQ(In<QLabel>("fmLockSetup", "lblLockPassword")->text(), "Lock Password");
    auto* code = In<QLineEdit>("fmLockSetup", "edName");
    auto* again = In<QLineEdit>("fmLockSetup", "edNameAgain");
    auto* ok = In<QPushButton>("fmLockSetup", "btnOK");
    // The installer's own screen: the code about to be set shows in clear.
    EXPECT_EQ(code->text(), "Q7");
    EXPECT_EQ(code->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(again->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(code->maxLength(), 4);
    EXPECT_EQ(again->maxLength(), 4);
    EXPECT_LT(code->geometry().bottom(), again->geometry().top()) << "the second field lies below the first";

    // Until the code is typed again OK locks nothing, by click or by Enter.
    EXPECT_TRUE(again->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    // Both ways of confirming are tried while the second field is empty. The window staying open
    // shows that neither was taken.
    ok->click();
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_TRUE(Shown("fmLockSetup"));
    // Typed in small letters on purpose: the field turns them into capitals, and only then do the
    // two codes match and enable OK.
    QTest::keyClicks(again, QStringLiteral("q7"));
    EXPECT_EQ(again->text(), "Q7");
    EXPECT_TRUE(ok->isEnabled());

    ok->click();
    EXPECT_FALSE(Shown("fmLockSetup"));
    // The length 05 counts the command 2F and four code bytes. Q is 51 and 7 is 37 in ASCII, and
    // the two unused places are sent as 00.
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 05 2F 51 37 00 00 10 03")) << EditsSeen();
    // The editor drops the link by itself after the lock. That happens some time after the frame,
    // so the test's clock has to run on until the link is gone.
    ASSERT_TRUE(RunClockUntil([&] { return !window_->GetSession().HasLink(); }));
    EXPECT_FALSE(window_->GetSession().LinkOnline());
    EXPECT_TRUE(unit_->Locked());
    // Off line the function bar names no link kind.
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "Disconnected");

    // The code shows nowhere: the log masks it, no message holds it.
    bool lockLogged = false;
    for (const std::string& line : log_.traffic) {
        EXPECT_EQ(line.find("51 37"), std::string::npos) << line;
        if (line.find("2F ** ** ** ** 10 03 ** ") != std::string::npos) lockLogged = true;  // the checksum too
    }
    EXPECT_TRUE(lockLogged);
    for (const std::string& text : log_.information) EXPECT_EQ(text.find("Q7"), std::string::npos) << text;
}

TEST_F(ServiceTest, LockTakesTypedCapitalsAndCancelSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitForReadAll();
    Trigger("Lock");
    auto* code = In<QLineEdit>("fmLockSetup", "edName");
    EXPECT_EQ(code->text(), "0000") << "the default setting";
    // The whole default is selected when the window opens, so typing replaces it instead of adding
    // to it.
    EXPECT_EQ(code->selectedText(), "0000");
    In<QPushButton>("fmLockSetup", "btnExit")->click();
    EXPECT_FALSE(Shown("fmLockSetup"));
    // Draining first gives a frame that was sent by mistake time to reach the journal; a zero
    // count straight after the click would prove little.
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "2F"), 0) << EditsSeen();

    // The hidden Help item opens the same window, the second field empty again.
    Trigger("LockSetup");
    ASSERT_TRUE(Shown("fmLockSetup"));
    auto* again = In<QLineEdit>("fmLockSetup", "edNameAgain");
    auto* ok = In<QPushButton>("fmLockSetup", "btnOK");
    EXPECT_TRUE(again->text().isEmpty());
    code->clear();
    QTest::keyClicks(code, QStringLiteral("ab"));
    EXPECT_EQ(code->text(), "AB");
    // A character the unit cannot take is refused.
    QString typed = QStringLiteral("AB\u00E9");
    int position = 3;
    // The validator is asked directly, with the cursor after the third character. A line edit
    // drops a keystroke only when the answer is Invalid; Intermediate would let the character in.
    EXPECT_EQ(code->validator()->validate(typed, position), QValidator::Invalid);
    // Enter in the first field moves to the second; codes that differ, or none, lock nothing.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(window_->findChild<QDialog*>("fmLockSetup")->focusWidget(), again);
    struct Case { const char* first; const char* second; bool ok; };
    // The matching pair has to stay last: its codes are left in the fields for the Enter after the
    // loop, which sends them as 41 42. It matches because the second field capitalises what is
    // typed.
    for (const Case& c : {Case{"AB", "AC", false}, Case{"AB", "A", false}, Case{"", "", false},
                          Case{"AB", "ab", true}}) {
        code->setText(QString::fromLatin1(c.first));
        again->clear();
        QTest::keyClicks(again, QString::fromLatin1(c.second));
        EXPECT_EQ(ok->isEnabled(), c.ok) << c.first << " / " << c.second;
        // Enter is pressed only for the refused pairs. For the matching one it would lock the unit
        // inside the loop and spoil the zero count that follows.
        if (!c.ok) {
            QTest::keyClick(again, Qt::Key_Return);
            EXPECT_TRUE(Shown("fmLockSetup")) << c.first << " / " << c.second;
        }
    }
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "2F"), 0) << EditsSeen();
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_TRUE(UnitReceivedStart("10 02 00 01 05 2F 41 42 00 00 10 03")) << EditsSeen();
    ASSERT_TRUE(RunClockUntil([&] { return !window_->GetSession().HasLink(); }));
    EXPECT_TRUE(unit_->Locked());
}

TEST_F(ServiceTest, LockOffLineTellsTheUserAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitForReadAll();
    window_->GetSession().Disconnect();
    Trigger("Lock");
    // Repeats the default code, so OK is enabled even without a link. The refusal comes as a
    // message after the click, not as a greyed button.
    QTest::keyClicks(In<QLineEdit>("fmLockSetup", "edNameAgain"), QStringLiteral("0000"));
    In<QPushButton>("fmLockSetup", "btnOK")->click();
    EXPECT_FALSE(Shown("fmLockSetup"));
    EXPECT_EQ(Information(), "No device connected !!");
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "2F"), 0);
    EXPECT_FALSE(unit_->Locked());
}

TEST_F(ServiceTest, AddressSetupIsRefusedOnLineOverSerialAndSetsTheIdOffLine) {
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitForReadAll();
    Trigger("NetworkSetup");
    ASSERT_TRUE(Shown("fmNetworkSetup"));
    EXPECT_FALSE(In<QGroupBox>("fmNetworkSetup", "gbIdSetting")->isEnabled());
    EXPECT_FALSE(In<QGroupBox>("fmNetworkSetup", "gbIpSetting")->isEnabled());
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edId")->text(), "1");
    EXPECT_FALSE(In<QRadioButton>("fmNetworkSetup", "rbManualSetting")->isVisibleTo(
        window_->findChild<QWidget*>("fmNetworkSetup")));
    // setText works on a disabled field, so a changed id is waiting when Set is clicked. Set
    // closes the window, but neither the unit nor the editor's own id may change.
    In<QLineEdit>("fmNetworkSetup", "edId")->setText(QStringLiteral("7"));
    In<QPushButton>("fmNetworkSetup", "bnSet")->click();
    EXPECT_FALSE(Shown("fmNetworkSetup"));
    Drain();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "BB"), 0) << EditsSeen();
    EXPECT_EQ(CountCommand(unit_->GetJournal(), "B8"), 0) << EditsSeen();
    EXPECT_EQ(window_->GetSession().CurrentDeviceId(), 1);

    // Off line the editor takes the new id.
    window_->GetSession().Disconnect();
    Trigger("NetworkSetup");
    EXPECT_TRUE(In<QGroupBox>("fmNetworkSetup", "gbIdSetting")->isEnabled());
    EXPECT_TRUE(In<QLineEdit>("fmNetworkSetup", "edIp1")->isEnabled());
    In<QLineEdit>("fmNetworkSetup", "edId")->setText(QStringLiteral("7"));
    In<QPushButton>("fmNetworkSetup", "bnSet")->click();
    EXPECT_EQ(window_->GetSession().CurrentDeviceId(), 7);
    EXPECT_EQ(Find<QLabel>("lbShowIdNumber")->text(), "ID : 7");

    // An id that is no number is refused and the current one put back.
    Trigger("NetworkSetup");
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edId")->text(), "7");
    // An empty field stands for an id that is no number. The session keeps 7, and the field is
    // filled from it again.
    In<QLineEdit>("fmNetworkSetup", "edId")->clear();
    In<QPushButton>("fmNetworkSetup", "bnSet")->click();
    EXPECT_EQ(Information(), "ID Setting Error");
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edId")->text(), "7");
    EXPECT_EQ(window_->GetSession().CurrentDeviceId(), 7);

    // The field follows the editor's id however it changes.
    CloseInformation();
    window_->GetSession().SetDeviceId(9);
    Trigger("NetworkSetup");
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edId")->text(), "9");
}

TEST_F(ServiceTest, AddressFieldsKeepTheirValuesInRange) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // On a serial link that is on line both groups are disabled, and a disabled field takes no
    // keys.
    window_->GetSession().Disconnect();
    Trigger("NetworkSetup");
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // The id is held within 1..250 and each address part within 0..255, so 300 becomes 250 and 256
    // becomes 255. Zero is raised to 1 for the id but is valid in an address. A letter is dropped
    // while typing, which turns 1x2 into 12.
    for (const Case& c : {Case{"edId", "300", "250"}, Case{"edId", "0", "1"}, Case{"edId", "42", "42"},
                          Case{"edIp2", "999", "255"}, Case{"edIp3", "256", "255"}, Case{"edIp4", "0", "0"},
                          Case{"edIp1", "1x2", "12"}}) {
        auto* field = In<QLineEdit>("fmNetworkSetup", c.field);
        field->clear();
        QTest::keyClicks(field, QLatin1String(c.typed));
        // Enter settles the value: the field then shows the corrected number, selected as a whole
        // so that the next typing replaces it.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), QLatin1String(c.shown)) << c.field << " " << c.typed;
        EXPECT_EQ(field->selectedText(), field->text()) << c.field << " " << c.typed;
    }
}

TEST_F(ServiceTest, AGivenAddressIsWhereTheNetworkUnitIsLookedForNext) {
    VirtualUnit unit;
    UnitTcpServer tcp(unit, nullptr);
    std::string error;
    // Port 0 lets the system pick a free port; the options take the real number from tcp.Port()
    // once it listens.
    ASSERT_TRUE(tcp.Listen(0, error)) << error;
    QUdpSocket spare;  // a UDP port nobody answers on
    ASSERT_TRUE(spare.bind(QHostAddress::LocalHost, 0));
    EditorOptions options;
    options.host = QStringLiteral("127.0.0.2");  // nothing listens there
    options.tcpPort = tcp.Port();
    options.udpPort = spare.localPort();
    // Start is not used here because it puts the unit on a serial port. Pointing unit_ at the
    // local unit keeps the fixture's helpers working.
    unit_ = &unit;
    window_ = std::make_unique<MainWindow>(options, clock_);
    // Stopped so that no connection to the old address is tried before the new one is set.
    window_->findChild<QTimer*>(QStringLiteral("tmStartConnect"))->stop();
    window_->GetSession().AddObserver(&watch_);

    Trigger("NetworkSetup");
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edIp4")->text(), "2");
    EXPECT_TRUE(In<QLineEdit>("fmNetworkSetup", "edIp4")->isEnabled());
    // Only the last part of the address changes, from 2 to 1, and that is enough to reach the
    // listening server.
    In<QLineEdit>("fmNetworkSetup", "edIp4")->setText(QStringLiteral("1"));
    In<QPushButton>("fmNetworkSetup", "bnSet")->click();
    EXPECT_EQ(window_->Link().UnitAddress(), "127.0.0.1");

    // The next connection goes to the new address.
    window_->Link().RequestConnect();
    ASSERT_TRUE(RunClockUntil([&] { return window_->GetSession().HasLink(); }));
    EXPECT_EQ(window_->Link().Where(), "IP : 127.0.0.1");
    window_->GetSession().Disconnect();
    Trigger("NetworkSetup");
    EXPECT_EQ(In<QLineEdit>("fmNetworkSetup", "edIp4")->text(), "1");
    // The unit and the server are locals that end with this body, ahead of the fixture's teardown.
    // Observer and window therefore have to go here.
    window_->GetSession().RemoveObserver(&watch_);
    window_.reset();  // before the unit it talks to
}

TEST_F(ServiceTest, EditorStartedWithAnIdReadsTheUnitOfThatId) {
    EditorOptions options;
    options.deviceId = 7;
    // Unit and editor are both given id 7.
    ASSERT_NO_FATAL_FAILURE(Start(WithId(7), options));
    EXPECT_EQ(Find<QLabel>("lbShowIdNumber")->text(), "ID : 7");
    WaitForReadAll();
    EXPECT_TRUE(window_->GetSession().LinkOnline());
    std::vector<std::string> edits = Edits(unit_->GetJournal());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(edits.empty());
    for (const std::string& line : edits) EXPECT_TRUE(line.starts_with("10 02 00 07 ")) << line;
}

TEST_F(ServiceTest, TrafficLogFollowsTheLinkOnlyWhileShown) {
    EditorOptions options;
    // The service option is what shows the Help menu and its log windows. LockSetup stays hidden
    // even then.
    options.service = true;
    ASSERT_NO_FATAL_FAILURE(Start({}, options));
    for (const char* name : {"Help", "HidData", "MemoShow"}) {
        EXPECT_TRUE(window_->Menu().Action(name)->isVisible()) << name;
        EXPECT_TRUE(window_->Menu().Action(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(window_->Menu().Action("LockSetup")->isVisible());
    WaitForReadAll();
    auto* list = In<QListWidget>("fmHidData", "hbHidData");
    Drain();  // no answer on its way: the first line shown is the editor's own
    EXPECT_EQ(list->count(), 0) << "hidden: nothing is kept";

    Trigger("HidData");
    ASSERT_TRUE(Shown("fmHidData"));
    EXPECT_EQ(window_->findChild<QDialog*>("fmHidData")->windowTitle(), "Hid Data");
    EXPECT_FALSE(window_->findChild<QDialog*>("fmHidData")->isModal());
    Operations().SetGain(0, 120);
    Drain();
    // One gain change gives at least two lines, and the first has to be the editor's own write.
    ASSERT_GE(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith("COM W 10 02 00 01 ")) << list->item(0)->text().toStdString();
    EXPECT_EQ(list->currentRow(), list->count() - 1) << "the newest line is selected";

    In<QPushButton>("fmHidData", "bnClear")->click();
    EXPECT_EQ(list->count(), 0);
    Operations().SetGain(0, 121);
    Drain();
    // Taken as the baseline: the gain change made after closing the window must leave this count
    // as it is.
    int shownLines = list->count();
    EXPECT_GE(shownLines, 2);

    window_->findChild<QDialog*>("fmHidData")->close();
    Operations().SetGain(0, 122);
    Drain();
    EXPECT_EQ(list->count(), shownLines);
    // A network unit's datagrams are kept while the window is hidden.
    window_->GetSession().NotifyTraffic("UDP R 10 02 00 01 01 10 00 10 03 13 ");
    EXPECT_EQ(list->count(), shownLines + 1);
    EXPECT_TRUE(list->item(shownLines)->text().startsWith("UDP R ")) << list->item(shownLines)->text().toStdString();
}

TEST_F(ServiceTest, TrafficLogDropsItsOldestLinesAtItsCap) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* log = window_->findChild<TrafficLogDialog*>("fmHidData");
    log->show();
    for (int i = 0; i < 5010; ++i) log->AddLine(QStringLiteral("line %1").arg(i));
    auto* list = In<QListWidget>("fmHidData", "hbHidData");
    EXPECT_EQ(list->count(), 5000);
    EXPECT_EQ(list->item(0)->text(), "line 10");
    EXPECT_EQ(list->item(4999)->text(), "line 5009");
}

// Help › RS232 Code Table: every command the editor sends and every reply it understands, read only.
TEST_F(ServiceTest, TheCodeTableListsTheCatalogueReadOnly) {
    EditorOptions options;
    options.service = true;
    ASSERT_NO_FATAL_FAILURE(Start({}, options));
    QAction* item = window_->Menu().Action("Rs232Code");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(Shown("fmRs232Code"));
    EXPECT_EQ(window_->findChild<QDialog*>("fmRs232Code")->windowTitle(), "RS232 Code Table");
    auto* table = In<QTableWidget>("fmRs232Code", "tbCommandCodes");
    // The expected count comes from the catalogue itself, so a new command needs no change here as
    // long as the table lists it.
    ASSERT_EQ(table->rowCount(), static_cast<int>(CommandCatalog().size()));
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* cell = table->item(row, column);
            EXPECT_FALSE(cell->flags() & Qt::ItemIsEditable) << row << "," << column;
            cells << cell->text();
        }
        // Each row becomes one string, so the checks below compare all its cells and their order
        // at once. A dash in the last cell means that no reply is awaited.
        rows << cells.join(QStringLiteral(" | "));
    }
    // A command, with its payload and no awaited reply, and a reply with what it answers.
    EXPECT_TRUE(rows.contains(QStringLiteral(
        "0x33 (51) | PC \u2192 unit | EQ band | channel (4..7), band (0..6), gain (u16), frequency (u16), Q, type, "
        "bypass (1 bypassed) | \u2014")))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("0x24 (36) | unit \u2192 PC | Current block | block, 50 data bytes | 0x27")))
        << rows.join('\n').toStdString();
    // Each code is listed once per direction.
    std::set<std::pair<int, int>> seen;
    // insert() reports false for a pair already in the set. The direction is part of the key, so
    // one code may stand once for each way.
    for (const CatalogEntry& entry : CommandCatalog())
        EXPECT_TRUE(seen.insert({entry.code, static_cast<int>(entry.direction)}).second) << int(entry.code);
}

TEST_F(ServiceTest, MemoStartsWithItsWordAndClears) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Started without the service option, so the Help menu is hidden. The memo item is triggered
    // by name and opens its window all the same.
    EXPECT_FALSE(window_->Menu().Action("Help")->isVisible());
    Trigger("MemoShow");
    ASSERT_TRUE(Shown("fmMemo"));
    EXPECT_EQ(window_->findChild<QDialog*>("fmMemo")->windowTitle(), "Message List");
    auto* memo = In<QPlainTextEdit>("fmMemo", "Memo");
    EXPECT_EQ(memo->toPlainText(), "Memo");
    In<QPushButton>("fmMemo", "bnClearMemo")->click();
    EXPECT_EQ(memo->toPlainText(), "");
}

}  // namespace
}  // namespace korvade::test
