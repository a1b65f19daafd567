/*
 * Drives the main window's connect dialog by object name while the link searches for a unit over
 * serial ports that the test supplies. The fixture builds a window that starts out scanning and
 * stops its start timer, so a search begins only when a test asks for it. The searching tests swap
 * in their own candidate ports first, then raise the request and read the scan line, counter and
 * buttons. An empty list ends without a link and leaves the dialog up; a silent port followed by
 * an answering one ends on line with the dialog closed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "GuiTestSupport.h"
#include "link/SerialTransport.h"
#include "sim/PtyUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/mainwindow/MainWindow.h"

namespace korvade {
namespace {

// The editor searching for its unit (no unit named on the command line), over the serial ports
// the test lists: no USB unit, no network unit.
class ScanDialogTest : public testing::Test {
  protected:
    // Default options name no unit, so the link has to report that it is scanning. The ASSERT ends
    // the setup here if it does not, before the timer is touched.
    void SetUp() override {
        test::EnsureGuiApplication();
        window_ = std::make_unique<MainWindow>(EditorOptions{});
        ASSERT_TRUE(window_->Link().Scanning());
        // The test makes the connect request itself.
        window_->findChild<QTimer*>("tmStartConnect")->stop();
    }
    void ScanPorts(std::vector<std::string> ports) {
        ConnectionManager::Candidates candidates;
        // The list is captured by value because the link calls this after ScanPorts has returned
        // and its parameter is gone.
        candidates.serialPorts = [ports] { return ports; };
        candidates.makeSerial = [](const std::string& port) {
            return std::make_unique<SerialTransport>(QString::fromStdString(port));
        };
        window_->Link().SetCandidates(std::move(candidates));
    }
    template <typename T>
    T* Find(const char* name) {
        // EXPECT does not stop the test: a wrong name is reported and null is still returned.
        auto* widget = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Line() { return Find<QLabel>("lblScan")->text(); }
    QString Counter() { return Find<QLabel>("lblDeviceID")->text(); }

    // Members are destroyed in reverse order, so this one outlives window_. One test below ends
    // with German selected.
    test::EnglishAfterTest english_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ScanDialogTest, StartsAsDesigned) {
    auto* dialog = Find<QDialog>("fmNetwork");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Connect");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Line(), "No Device found.");
    EXPECT_EQ(Counter(), "0/10");
    EXPECT_EQ(Find<QProgressBar>("pbScan")->maximum(), 31);
    // The dialog itself is hidden here, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the box would show once the dialog does.
    EXPECT_FALSE(Find<QComboBox>("cbCOM")->isVisibleTo(dialog));
    EXPECT_EQ(Find<QPushButton>("btnOK")->text(), "Scanning");
    EXPECT_EQ(Find<QPushButton>("btnId")->text(), "Set");
    EXPECT_EQ(Find<QPushButton>("btnExit")->text(), "Demo");
}

TEST_F(ScanDialogTest, NothingToScanShowsNoDeviceAtOnceAndDemoStaysOffLine) {
    ScanPorts({});
    auto* dialog = Find<QDialog>("fmNetwork");
    auto* link = Find<QPushButton>("rzbMenuLink");
    link->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Line(), "No Device found.");
    EXPECT_EQ(Counter(), "");
    EXPECT_EQ(Find<QProgressBar>("pbScan")->value(), Find<QProgressBar>("pbScan")->maximum());
    EXPECT_FALSE(Find<QPushButton>("btnExit")->isEnabled()) << "the buttons wait for the end of the search";
    EXPECT_FALSE(Find<QPushButton>("btnId")->isEnabled());
    // The result shows at once, but the buttons come alive later. The wait has to come before the
    // clicks below, because click() on a disabled button does nothing.
    ASSERT_TRUE(test::WaitUntil([&] { return Find<QPushButton>("btnExit")->isEnabled(); }));
    EXPECT_TRUE(Find<QPushButton>("btnOK")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnId")->isEnabled());
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays up with the result";

    // Set opens the device id and address setup over the dialog, which stays up.
    Find<QPushButton>("btnId")->click();
    auto* setup = Find<QDialog>("fmNetworkSetup");
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    setup->findChild<QPushButton*>(QStringLiteral("bnExit"))->click();
    EXPECT_FALSE(setup->isVisible());

    Find<QPushButton>("btnExit")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(window_->GetSession().LinkOnline());
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->text(), "OffLine");

    // The dialog takes the language in use each time it is shown.
    window_->SelectLanguage(language::German);
    link->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Verbinden");
    EXPECT_EQ(Find<QPushButton>("btnOK")->text(), "Suchen");
    EXPECT_EQ(Line(), "Kein Gerät gefunden.");
}

TEST_F(ScanDialogTest, TriesThePortsInTurnAndClosesWhenTheUnitAnswers) {
    UnitFaults silent;
    silent.vanished = true;
    // Both units are locals and would be destroyed before the fixture's window_, which is why the
    // window is reset by hand at the end of the test.
    PtyUnit mute;
    mute.Unit().SetFaults(silent);
    PtyUnit unit;
    std::string error;
    ASSERT_TRUE(mute.Open(error) && unit.Open(error)) << error;
    // The order of this list is the order of the search: the silent port comes first, so reaching
    // the second proves that the link gave up on the first and moved on.
    ScanPorts({mute.Path(), unit.Path()});
    auto* dialog = Find<QDialog>("fmNetwork");
    window_->Link().RequestConnect();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Line(), QStringLiteral("Scanning %1 ......").arg(QString::fromStdString(mute.Path())));
    EXPECT_EQ(Counter(), "1/2");
    auto* ports = Find<QComboBox>("cbCOM");
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(1).toStdString(), unit.Path());

    // Both conditions are awaited together, so the checks below do not depend on whether the link
    // or the dialog changes first.
    ASSERT_TRUE(test::WaitUntil([&] { return window_->GetSession().LinkOnline() && !dialog->isVisible(); }));
    EXPECT_EQ(Line(), QStringLiteral("Scanning %1 ......").arg(QString::fromStdString(unit.Path())));
    EXPECT_EQ(Counter(), "2/2");
    EXPECT_EQ(Find<QLabel>("lbShowIp")->text().toStdString(), unit.Path());
    EXPECT_FALSE(mute.Unit().GetJournal().Lines().empty()) << "the silent port was tried first";
    window_.reset();  // the link goes before the units it talks to
}

}  // namespace
}  // namespace korvade
