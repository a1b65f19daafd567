/*
 * Drives the window in which the user picks how to reach a unit, and the settings that remember
 * this choice and the main window's place. The fixture tests work on a real main window: a choice
 * made there goes to the session, over loopback sockets to the simulated unit, and into a settings
 * file. The plain EditorSettings tests need no window; they fill a file in a scratch directory and
 * look at what comes back. Values are read through a new EditorSettings on the same file, so they
 * cannot come from a member of the object that wrote them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "EditorFixture.h"
#include "common/ScratchDir.h"
#include "sim/TwinFilter.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "ui/app/EditorSettings.h"
#include "ui/dialogs/ConnectionDialog.h"
#include "ui/dialogs/ScanDialog.h"
#include "ui/mainwindow/MainMenu.h"

namespace korvade::test {
namespace {

// The settings of one test, in a file of its own.
std::unique_ptr<EditorSettings> SettingsIn(const ScratchDir& dir) {
    // QSettings objects on one file within a process see each other's changes at once, so a test
    // may write through one result of this function and read through the next without a sync
    // between them.
    return std::make_unique<EditorSettings>(
        std::make_unique<QSettings>(QString::fromStdString(dir.Path("editor.conf")), QSettings::IniFormat));
}

class ConnectionWindowTest : public EditorFixture {
  protected:
    // Searches below the connection window only, by type and object name. The name must exist:
    // EXPECT_NE records a miss without ending the test, and the callers use the pointer straight
    // away.
    template <typename T>
    T* InWindow(const char* name) {
        auto* widget = window_->Connection().findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(ConnectionWindowTest, ConnectsToATypedHostOnLoopbackAndKeepsTheChoice) {
    WaitForReadAll();  // on line over the pseudo-terminal first
    // One filter is shared by both servers, since both stand for the same unit. It is declared
    // before them because they hold its address and are destroyed first.
    TwinFilter twins;
    UnitUdpServer udp(*unit_, &twins);
    UnitTcpServer tcp(*unit_, &twins);
    std::string error;
    // Port 0 lets the system choose a free port, so runs side by side do not collide; the number
    // chosen is read back with Port() and typed into the window below.
    ASSERT_TRUE(udp.Bind(0, error)) << error;
    ASSERT_TRUE(tcp.Listen(0, error)) << error;
    ScratchDir dir;
    std::unique_ptr<EditorSettings> settings = SettingsIn(dir);
    // The window takes a bare pointer and saves the choice through it later, on connecting. The
    // settings are local to this test, so the window is reset at the end while they still exist.
    window_->UseSettings(settings.get());

    window_->Menu().Action(QStringLiteral("ChooseConnection"))->trigger();
    ASSERT_TRUE(window_->Connection().isVisible());
    // Opened on the place in use: the serial port of the command line.
    EXPECT_TRUE(InWindow<QRadioButton>("rbSerial")->isChecked());
    EXPECT_EQ(InWindow<QComboBox>("cbPort")->currentText().toStdString(), server_->Path());

    InWindow<QRadioButton>("rbNetwork")->click();
    auto* connectButton = InWindow<QPushButton>("btnConnectTo");
    EXPECT_FALSE(connectButton->isEnabled()) << "no address typed yet";
    // Three of four parts: the address is incomplete, so the button stays off and the problem
    // label says why. The next keys go on at the cursor, and "127.0.0" plus ".1" makes the whole
    // address.
    QTest::keyClicks(InWindow<QLineEdit>("edHost"), QStringLiteral("127.0.0"));
    EXPECT_FALSE(connectButton->isEnabled());
    EXPECT_FALSE(InWindow<QLabel>("lblProblem")->text().isEmpty());
    QTest::keyClicks(InWindow<QLineEdit>("edHost"), QStringLiteral(".1"));
    InWindow<QSpinBox>("seUdpPort")->setValue(udp.Port());
    InWindow<QSpinBox>("seTcpPort")->setValue(tcp.Port());
    ASSERT_TRUE(connectButton->isEnabled());
    // The read over the pseudo-terminal may have set this flag already. Cleared before the click,
    // it can only be set again by the read over the new link, which is what the wait below is for.
    watch_.readFinished = false;
    connectButton->click();

    EXPECT_FALSE(window_->Connection().isVisible());
    ASSERT_TRUE(RunClockUntil([this] { return watch_.readFinished; }));
    EXPECT_TRUE(window_->GetSession().LinkOnline());
    EXPECT_EQ(window_->Link().Where(), "IP : 127.0.0.1");
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "Ethernet");

    // The choice is kept for the next start and shown when the window opens again.
    std::optional<ConnectionTarget> kept = SettingsIn(dir)->LastConnection();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->kind, ConnectionTarget::Kind::Network);
    EXPECT_EQ(kept->host, "127.0.0.1");
    EXPECT_EQ(kept->ports.udp, udp.Port());
    EXPECT_EQ(kept->ports.tcp, tcp.Port());
    window_->ShowConnectionWindow();
    EXPECT_TRUE(InWindow<QRadioButton>("rbNetwork")->isChecked());
    EXPECT_EQ(InWindow<QLineEdit>("edHost")->text(), "127.0.0.1");
    InWindow<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(window_->GetSession().LinkOnline()) << "Cancel changes nothing";
    window_->GetSession().Disconnect();
    window_.reset();  // before the servers it talks to
}

// The two windows take turns: at each step one is on show and the other hidden. Cancel has to
// bring the scan dialog back because the connection window was opened from there.
TEST_F(ConnectionWindowTest, ScanDialogOpensItAndCancelReturnsToTheScan) {
    // Stopped so that nothing this timer starts can come between the steps; the test opens the
    // scan dialog itself.
    window_->findChild<QTimer*>(QStringLiteral("tmStartConnect"))->stop();
    auto* scan = Find<ScanDialog>(QStringLiteral("fmNetwork"));
    scan->ShowScan();
    auto* button = scan->findChild<QPushButton*>(QStringLiteral("btnConnection"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_FALSE(scan->isVisible()) << "the scan dialog steps aside";
    EXPECT_TRUE(window_->Connection().isVisible());
    InWindow<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(scan->isVisible());
    EXPECT_FALSE(window_->Connection().isVisible());
}

// Settings a hand or a crash may have left: each reads as "nothing kept", never as a place to go.
struct BadSettingCase {
    const char* key;
    const char* value;
};

// Every case starts from a network choice that is valid without any port keys, as the language
// case shows, and then spoils one key. Only that key can therefore be the cause when the
// connection is refused.
TEST(EditorSettingsTest, NonsenseReadsAsNotKept) {
    const BadSettingCase cases[] = {
        {"connection/kind", "bluetooth"}, {"connection/host", "not.an.address"}, {"connection/udpPort", "0"},
        {"connection/tcpPort", "70000"},  {"connection/tcpPort", "many"},        {"language", "fr"},
    };
    for (const BadSettingCase& c : cases) {
        ScratchDir dir;
        {
            // Written with plain QSettings because SetLastConnection takes a ConnectionTarget,
            // whose typed fields leave no way to store a port such as "many".
            QSettings raw(QString::fromStdString(dir.Path("editor.conf")), QSettings::IniFormat);
            raw.setValue(QStringLiteral("connection/kind"), QStringLiteral("network"));
            raw.setValue(QStringLiteral("connection/host"), QStringLiteral("10.0.0.9"));
            raw.setValue(QLatin1String(c.key), QLatin1String(c.value));
        }
        std::unique_ptr<EditorSettings> settings = SettingsIn(dir);
        if (std::string_view(c.key) == "language") {
            EXPECT_TRUE(settings->Language().isEmpty());
            EXPECT_TRUE(settings->LastConnection().has_value()) << "the rest is still read";
        } else {
            EXPECT_FALSE(settings->LastConnection().has_value()) << c.key << "=" << c.value;
        }
    }
}

// The window comes back with its own area (not its frame's) where it was: a window manager that
// tells the frame's size only once the window is shown cannot move it a title bar lower each start.
TEST_F(ConnectionWindowTest, TheWindowComesBackWhereItWas) {
    ScratchDir dir;
    std::unique_ptr<EditorSettings> settings = SettingsIn(dir);
    window_->UseSettings(settings.get());
    const QRect area(130, 90, 640, 480);
    window_->setGeometry(area);
    // The checks below compare with this exact area, so a platform that adjusts the geometry ends
    // the test here.
    ASSERT_EQ(window_->geometry(), area);
    settings->SetPlace(window_->CurrentPlace());

    EditorOptions options;
    // No such device exists, so these windows find no unit; only their place matters.
    options.port = QStringLiteral("/nonexistent/ttyKorvade");
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "normal");
        SettingsIn(dir)->SetPlace(WindowPlace{area, maximized});
        MainWindow again(options);
        std::unique_ptr<EditorSettings> kept = SettingsIn(dir);
        again.UseSettings(kept.get());
        EXPECT_EQ(again.geometry(), area);
        EXPECT_EQ(again.isMaximized(), maximized);
        // The normal area must survive being maximized, since it is the size the window goes back
        // to afterwards.
        EXPECT_EQ(again.CurrentPlace().normal, area);
    }
    // A place no screen holds is not gone back to; the size still is.
    SettingsIn(dir)->SetPlace(WindowPlace{QRect(50000, 40000, 640, 480), false});
    MainWindow elsewhere(options);
    std::unique_ptr<EditorSettings> kept = SettingsIn(dir);
    elsewhere.UseSettings(kept.get());
    EXPECT_EQ(elsewhere.size(), QSize(640, 480));
    // Only the stored x is ruled out; where the window lands instead is left open.
    EXPECT_LT(elsewhere.x(), 50000);
}

// Each area is wrong in one way: not a rectangle, too small, too wide, or too far left. An x of
// 50000, as in the test before, still passes the reading, and it is the window that declines to go
// there.
TEST(EditorSettingsTest, AWindowAreaThatMakesNoSenseIsNotKept) {
    const QVariant areas[] = {QStringLiteral("many"), QRect(0, 0, 10, 10), QRect(0, 0, 900000, 700),
                              QRect(-900000, 0, 900, 700)};
    for (const QVariant& area : areas) {
        ScratchDir dir;
        {
            QSettings raw(QString::fromStdString(dir.Path("editor.conf")), QSettings::IniFormat);
            raw.setValue(QStringLiteral("window/area"), area);
        }
        EXPECT_FALSE(SettingsIn(dir)->Place().has_value()) << area.toString().toStdString();
    }
    // The same file with a window's area is read.
    ScratchDir dir;
    SettingsIn(dir)->SetPlace(WindowPlace{QRect(10, 20, 900, 700), true});
    std::optional<WindowPlace> place = SettingsIn(dir)->Place();
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->normal, QRect(10, 20, 900, 700));
    EXPECT_TRUE(place->maximized);
}

TEST(EditorSettingsTest, KeepsEveryKindOfConnection) {
    ScratchDir dir;
    const ConnectionTarget targets[] = {
        {ConnectionTarget::Kind::Scan, "", "", {}, {}},
        {ConnectionTarget::Kind::Serial, "/dev/ttyUSB3", "", {}, {}},
        {ConnectionTarget::Kind::Network, "", "192.168.1.20", {40000, 9000}, {}},
        {ConnectionTarget::Kind::Usb, "", "", {}, {}},
    };
    // All targets go through the same file, so each must also replace what the one before it left:
    // after the network target, the USB one has to read back with an empty host, not 192.168.1.20.
    // Scan counts as a kept choice too, distinct from nothing kept.
    for (const ConnectionTarget& target : targets) {
        SettingsIn(dir)->SetLastConnection(target);
        std::optional<ConnectionTarget> kept = SettingsIn(dir)->LastConnection();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->kind, target.kind);
        EXPECT_EQ(kept->port, target.port);
        EXPECT_EQ(kept->host, target.host);
        EXPECT_EQ(kept->ports.udp, target.ports.udp);
        EXPECT_EQ(kept->ports.tcp, target.ports.tcp);
    }
}

}  // namespace
}  // namespace korvade::test
