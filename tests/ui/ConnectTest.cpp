#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "common/HexBytes.h"
#include "sim/PtyServer.h"
#include "sim/VirtualUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/dialogs/InformationDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/dialogs/ScanDialog.h"
#include "ui/dialogs/ProgressDialog.h"

namespace korvade {
namespace {

// One frame of the unit's journal as hex byte texts: 10 02 src dst len cmd payload... 10 03 xor.
QStringList BytesOf(const std::string& line) {
    return QString::fromStdString(line).split(QLatin1Char(' '));
}

// Index of the first journal line with command `code` at or after `from`; -1 when there is none.
long FindCommand(const Journal& journal, const char* code, long from = 0) {
    const auto& lines = journal.Lines();
    for (long i = from; i < static_cast<long>(lines.size()); ++i)
        if (test::CommandOf(lines[static_cast<std::size_t>(i)]) == code) return i;
    return -1;
}

// The payload of a journal line ("00 2A 2A 2A 2A").
QString PayloadOf(const std::string& line) {
    QStringList bytes = BytesOf(line);
    if (bytes.size() < 9) return {};
    return bytes.mid(6, bytes.size() - 9).join(QLatin1Char(' '));
}

// Key presses as the keyboard gives them to the widget.
void PressKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) PressKey(widget, c.toUpper().unicode(), QString(c));
}

// How many windows on show carry a label with `text`.
int WindowsSaying(const QString& text) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) ++count;
    }
    return count;
}

struct ConnectWatch : SessionObserver {
    bool readFinished = false;
    bool processShownReading = false;
    const ProgressDialog* process = nullptr;
    void ReadFinished() override { readFinished = true; }
    void ProgressChanged(const Progress& progress) override {
        // The main window has shown the report by now: look at the window itself.
        if (progress.visible && process && process->isVisible() &&
            process->Status() == "Uploading parameters, please wait...")
            processShownReading = true;
    }
};

// The editor's main window connecting straight to a unit of the test's own on a pseudo-terminal.
// The session runs on the test's clock: time passes while no frame waits for its answer, or at any
// moment once the unit has gone silent.
class ConnectTest : public testing::Test {
  protected:
    void Start(UnitOptions options = {}, UnitFaults faults = {}) {
        test::EnsureGuiApplication();
        TearDown();
        window_.reset();  // the window and its link go before the unit they talk to
        pty_.reset();
        watch_ = ConnectWatch{};
        unit_ = std::make_unique<VirtualUnit>(std::move(options));
        SetFaults(faults);
        pty_ = std::make_unique<PtyServer>(*unit_);
        std::string error;
        ASSERT_TRUE(pty_->Open(error)) << error;
        EditorOptions editor;
        editor.port = QString::fromStdString(pty_->SlavePath());
        window_ = std::make_unique<MainWindow>(editor, clock_);
        watch_.process = &window_->Process();
        window_->GetSession().AddObserver(&watch_);
    }
    void TearDown() override {
        if (window_) window_->GetSession().RemoveObserver(&watch_);
    }
    template <typename T>
    T* Find(const char* name) {
        auto* widget = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QDialog* Dialog(const char* name) { return Find<QDialog>(name); }
    template <typename T>
    T* In(const char* dialog, const char* name) {
        auto* widget = Dialog(dialog)->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << dialog << "." << name;
        return widget;
    }
    bool OffLine() {
        const Session& session = window_->GetSession();
        return !session.HasLink() && !session.LinkOnline() && Find<QLabel>("lbShowIp")->text() == "Disconnected";
    }
    const Journal& Sent() const { return unit_->GetJournal(); }
    void SetFaults(const UnitFaults& faults) {
        unit_->SetFaults(faults);
        silent_ = faults.vanished;
    }
    bool RunClockUntil(const std::function<bool()>& done) {
        return test::RunClockUntil(
            clock_,
            [this] {
                const Session& session = window_->GetSession();
                return silent_ || !session.HasLink() || session.Idle();
            },
            done);
    }

    test::EnglishAfterTest english_;
    ManualTimerSource clock_;  // outlives the window, whose session holds its timers
    bool silent_ = false;
    std::unique_ptr<VirtualUnit> unit_;
    std::unique_ptr<PtyServer> pty_;
    std::unique_ptr<MainWindow> window_;
    ConnectWatch watch_;
};

UnitOptions LockedWith(const char code[4]) {
    UnitOptions options;
    options.lockCode =
        std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1]),
                                    static_cast<std::uint8_t>(code[2]), static_cast<std::uint8_t>(code[3])};
    return options;
}

TEST_F(ConnectTest, LockedUnitIsReadOnlyAfterTheRightCode) {
    ASSERT_NO_FATAL_FAILURE(Start(LockedWith("AB12")));
    QDialog* unlock = Dialog("fmLockPassWord");
    auto* code = In<QLineEdit>("fmLockPassWord", "edName");
    ASSERT_TRUE(RunClockUntil([&] { return unlock->isVisible(); }));
    EXPECT_GE(FindCommand(Sent(), "2C"), 0);
    EXPECT_EQ(FindCommand(Sent(), "22"), -1) << "nothing is read from a locked unit";
    EXPECT_EQ(unlock->windowTitle(), "UnLock Setting");
    EXPECT_EQ(In<QLabel>("fmLockPassWord", "lblLockPassword")->text(), "UnLock Password");
    EXPECT_EQ(In<QPushButton>("fmLockPassWord", "btnOK")->text(), "OK");
    EXPECT_EQ(In<QPushButton>("fmLockPassWord", "bnCancel")->text(), "Cancel");
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(code->maxLength(), 4);
    EXPECT_EQ(code->text(), "****");
    EXPECT_EQ(code->selectedText(), "****");

    // OK without typing submits "****"; a typed wrong code goes the same way. The unit refuses
    // both, the message says so once, and the window offers "****" again for another try.
    auto* box = &window_->Information();
    long submit = -1;
    for (const char* typed : {"", "zz9"}) {
        SCOPED_TRACE(typed);
        if (*typed) {
            code->clear();
            Type(code, QLatin1String(typed));
            PressKey(code, Qt::Key_Return);
        } else {
            In<QPushButton>("fmLockPassWord", "btnOK")->click();
        }
        ASSERT_TRUE(RunClockUntil([&] { return box->isVisible(); }));
        submit = FindCommand(Sent(), "2D", submit + 1);
        ASSERT_GE(submit, 0);
        EXPECT_EQ(PayloadOf(Sent().Lines()[static_cast<std::size_t>(submit)]),
                  *typed ? "00 5A 5A 39 00" : "00 2A 2A 2A 2A");
        EXPECT_EQ(box->Message(), "Password Error!!");
        EXPECT_EQ(WindowsSaying("Password Error!!"), 1);
        EXPECT_TRUE(unlock->isVisible());
        EXPECT_EQ(code->text(), "****");
        EXPECT_EQ(code->selectedText(), "****");
        box->findChild<QPushButton*>("bOk")->click();
    }
    EXPECT_EQ(FindCommand(Sent(), "22"), -1);

    // Letters become capitals as they are typed; Enter submits.
    code->clear();
    Type(code, QStringLiteral("ab12"));
    EXPECT_EQ(code->text(), "AB12");
    PressKey(code, Qt::Key_Return);
    ASSERT_TRUE(RunClockUntil([&] { return watch_.readFinished; }));
    EXPECT_FALSE(unlock->isVisible());
    long accepted = FindCommand(Sent(), "2D", submit + 1);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(PayloadOf(Sent().Lines()[static_cast<std::size_t>(accepted)]), "00 41 42 31 32");
    EXPECT_EQ(FindCommand(Sent(), "2D", accepted + 1), -1) << "one submission per OK";
    EXPECT_GT(FindCommand(Sent(), "22"), accepted) << "the read starts after the unit took the code";
    EXPECT_FALSE(unit_->Locked());
    EXPECT_TRUE(window_->GetSession().LinkOnline());
    EXPECT_TRUE(watch_.processShownReading) << "the progress window showed the read";
    EXPECT_FALSE(window_->Process().isVisible()) << "and closed at its end";
}

// The unlock window ends without the code by Cancel, or when the unit goes away while it waits
// for the verdict; either way the editor is off line and has read nothing.
TEST_F(ConnectTest, UnlockWindowWithoutTheCodeEndsOffLine) {
    for (bool unitGoesAway : {false, true}) {
        SCOPED_TRACE(unitGoesAway ? "unit goes away" : "cancel");
        ASSERT_NO_FATAL_FAILURE(Start(LockedWith("WXYZ")));
        QDialog* unlock = Dialog("fmLockPassWord");
        ASSERT_TRUE(RunClockUntil([&] { return unlock->isVisible(); }));
        if (unitGoesAway) {
            UnitFaults gone;
            gone.vanished = true;
            SetFaults(gone);
            In<QPushButton>("fmLockPassWord", "btnOK")->click();
            ASSERT_TRUE(RunClockUntil([&] { return !unlock->isVisible(); }));
        } else {
            In<QPushButton>("fmLockPassWord", "bnCancel")->click();
            EXPECT_FALSE(unlock->isVisible());
            EXPECT_EQ(FindCommand(Sent(), "2D"), -1);
            EXPECT_FALSE(Dialog("fmNetwork")->isVisible()) << "giving up is no broken link";
        }
        EXPECT_TRUE(OffLine());
        EXPECT_TRUE(Find<QPushButton>("rzbMenuLink")->isEnabled());
        EXPECT_EQ(Find<QPushButton>("rzbMenuLink")->text(), "OffLine");
        EXPECT_EQ(FindCommand(Sent(), "22"), -1);
    }
}

struct Rejection {
    const char* model;
    const char* message;
};

class RejectedUnitTest : public ConnectTest, public testing::WithParamInterface<Rejection> {};

TEST_P(RejectedUnitTest, IsToldAndDropped) {
    UnitOptions options;
    options.model = GetParam().model;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    auto* box = &window_->Information();
    ASSERT_TRUE(RunClockUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->Message(), GetParam().message);
    long reject = -1;
    ASSERT_TRUE(RunClockUntil([&] { return (reject = FindCommand(Sent(), "11")) >= 0; }));
    EXPECT_EQ(BytesOf(Sent().Lines()[static_cast<std::size_t>(reject)])[3], "FF") << "told at id 255";
    silent_ = true;  // no unit answers at id 255: time passes while the link waits in vain
    ASSERT_TRUE(RunClockUntil([&] { return OffLine(); }));
    EXPECT_EQ(Find<QPushButton>("rzbMenuLink")->text(), "OffLine");
    EXPECT_EQ(FindCommand(Sent(), "2C"), -1);
    EXPECT_FALSE(Dialog("fmNetwork")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Models, RejectedUnitTest,
                         testing::Values(Rejection{"MIXMASTER V010", "Wrong device !!"},
                                         Rejection{"KORVADE V020 1.00", "Wrong device version !!"},
                                         Rejection{"KORVADE", "Wrong device version !!"}));

TEST_F(ConnectTest, SilentUnitEndsWithNoDeviceFound) {
    UnitFaults silent;
    silent.vanished = true;
    ASSERT_NO_FATAL_FAILURE(Start({}, silent));
    QDialog* scan = Dialog("fmNetwork");
    ASSERT_TRUE(RunClockUntil([&] { return scan->isVisible(); }));
    EXPECT_EQ(In<QLabel>("fmNetwork", "lblScan")->text(), "No Device found.");
    EXPECT_EQ(In<QLabel>("fmNetwork", "lblDeviceID")->text(), "");
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "No Device found.");
    EXPECT_TRUE(RunClockUntil([&] { return FindCommand(Sent(), "10") >= 0; })) << "the unit was asked";
    EXPECT_TRUE(OffLine());
    EXPECT_TRUE(In<QPushButton>("fmNetwork", "btnOK")->isEnabled());

    // Demo: the editor stays off line and the link button can be used again.
    In<QPushButton>("fmNetwork", "btnExit")->click();
    EXPECT_FALSE(scan->isVisible());
    EXPECT_TRUE(OffLine());
    EXPECT_TRUE(Find<QPushButton>("rzbMenuLink")->isEnabled());
}

// A unit that answers with another device id than the editor asks for: the search ends without a
// unit, and says which id answered and how to reach it.
TEST_F(ConnectTest, AUnitWithAnotherIdIsNamedWithTheHint) {
    UnitFaults otherId;
    otherId.answerId = 7;
    ASSERT_NO_FATAL_FAILURE(Start({}, otherId));
    QDialog* scan = Dialog("fmNetwork");
    ASSERT_TRUE(RunClockUntil([&] { return scan->isVisible(); }));
    EXPECT_EQ(In<QLabel>("fmNetwork", "lblScan")->text(), "No Device found.");
    auto* reason = scan->findChild<QLabel*>(QStringLiteral("lblOpenError"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), "a unit with device id 7 answered: start the editor with --id 7");
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(),
              "No Device found. (a unit with device id 7 answered: start the editor with --id 7)");
    EXPECT_TRUE(OffLine());
}

TEST_F(ConnectTest, UnitVanishingOnLineShowsLinkBroken) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(RunClockUntil([&] { return watch_.readFinished; }));
    QDialog* scan = Dialog("fmNetwork");
    EXPECT_FALSE(scan->isVisible());
    UnitFaults gone;
    gone.vanished = true;
    SetFaults(gone);
    auto* line = In<QLabel>("fmNetwork", "lblScan");
    ASSERT_TRUE(RunClockUntil([&] { return scan->isVisible() && line->text() == "Link Broken"; }));
    EXPECT_EQ(In<QLabel>("fmNetwork", "lblDeviceID")->text(), "");
    EXPECT_EQ(In<QProgressBar>("fmNetwork", "pbScan")->value(), 0);
    EXPECT_TRUE(In<QPushButton>("fmNetwork", "btnOK")->isEnabled());
    EXPECT_TRUE(In<QPushButton>("fmNetwork", "btnExit")->isEnabled());
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "Link Broken");
    EXPECT_TRUE(OffLine());

    // Scanning again finds the unit once it answers again; the dialog closes by itself.
    SetFaults({});
    In<QPushButton>("fmNetwork", "btnOK")->click();
    ASSERT_TRUE(RunClockUntil([&] { return window_->GetSession().LinkOnline() && !scan->isVisible(); }));

    auto* status = Find<QLabel>("lbConInterface");
    auto* address = Find<QLabel>("lbShowIp");
    EXPECT_EQ(status->text(), "RS232");

    // Going off line by the link button is no broken link: the dialog stays away, and once the
    // search has noted the end of the link the function bar says what happened, naming no link kind.
    Find<QPushButton>("rzbMenuLink")->click();
    ASSERT_TRUE(RunClockUntil([&] { return OffLine() && line->text() == "Link Broken"; }));
    EXPECT_FALSE(scan->isVisible());
    EXPECT_EQ(status->text(), "Disconnected");
    EXPECT_EQ(address->text(), "Disconnected");
    // In German, both labels too.
    window_->SelectLanguage(language::German);
    EXPECT_EQ(status->text(), "Getrennt");
    EXPECT_EQ(address->text(), "Getrennt");
    window_->SelectLanguage(language::English);
}

}  // namespace
}  // namespace korvade
