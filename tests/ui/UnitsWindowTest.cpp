#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <memory>

#include "GuiTestSupport.h"
#include "common/HexBytes.h"
#include "common/ScratchDir.h"
#include "common/UnitSetups.h"
#include "presets/AtomicFile.h"
#include "presets/UnitFile.h"
#include "sim/PtyUnit.h"
#include "sim/TwinFilter.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/units/UnitsWindow.h"

namespace korvade {
namespace {

constexpr std::array<const char*, 3> kNames = {"Main L", "Main R", "Sub"};
constexpr int kStateColumn = 5;

long Connects(const Journal& journal) {
    return std::count_if(journal.Lines().begin(), journal.Lines().end(),
                         [](const std::string& line) { return test::CommandOf(line) == "10"; });
}

// A venue of three units on pseudo-terminals, each holding one stored preset, and the editor
// started with it: it edits the first unit.
class UnitsWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        test::EnsureGuiApplication();
        for (std::size_t i = 0; i < units_.size(); ++i) {
            units_[i] = std::make_unique<PtyUnit>();
            units_[i]->Unit().LoadState(test::StoredSlots({{1, "Show"}}));
            std::string error;
            ASSERT_TRUE(units_[i]->Open(error)) << error;
            VenueUnit unit;
            unit.name = kNames[i];
            unit.kind = VenueUnit::Kind::Serial;
            unit.port = units_[i]->Path();
            venue_.units.push_back(unit);
        }
        venue_.name = "Club";
        EditorOptions options;
        options.venue = venue_;
        options.port = QString::fromStdString(venue_.units[0].port);
        window_ = std::make_unique<MainWindow>(options);
        ASSERT_TRUE(test::WaitUntil([this] { return Session().LinkOnline(); }));
    }
    void TearDown() override { window_.reset(); }  // the links go before the units they talk to

    korvade::Session& Session() { return window_->GetSession(); }
    // Opens the window as Connect › Units… does.
    UnitsWindow* Open() {
        window_->Menu().Action(QStringLiteral("Units"))->trigger();
        auto* units = window_->findChild<UnitsWindow*>(QStringLiteral("fmUnits"));
        EXPECT_TRUE(units && units->isVisible());
        return units;
    }
    template <typename T>
    T* Find(const char* name) {
        auto* widget = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString State(int row) { return Find<QTableWidget>("tvUnits")->item(row, kStateColumn)->text(); }
    bool Bold(int row) { return Find<QTableWidget>("tvUnits")->item(row, 0)->font().bold(); }
    bool Finished(UnitsWindow* units) {
        return test::WaitUntil([units] { return !units->Running(); }, 60000);
    }
    // The folder the next Back Up All or Check All is given.
    void AnswerFolder(UnitsWindow* units, const std::string& folder) {
        units->SetFolderChooser([folder](const QString&) { return QString::fromStdString(folder); });
    }

    std::array<std::unique_ptr<PtyUnit>, 3> units_;  // outlive the window, which holds their ports
    Venue venue_;
    std::unique_ptr<MainWindow> window_;
    test::EnglishAfterTest english_;
};

TEST_F(UnitsWindowTest, ListsTheVenueAndLooksAtEveryUnitButTheEditedOne) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Belmarq DSP Korvade Editor V1.0 \u2014 Main L"));
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "Main L (RS232)");
    UnitsWindow* units = Open();
    ASSERT_NE(units, nullptr);
    auto* table = Find<QTableWidget>("tvUnits");
    ASSERT_EQ(table->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), kNames[static_cast<std::size_t>(row)]);
        EXPECT_EQ(table->item(row, 1)->text().toStdString(), units_[static_cast<std::size_t>(row)]->Path());
    }
    EXPECT_TRUE(Bold(0));
    EXPECT_EQ(State(0), "edited");
    ASSERT_TRUE(test::WaitUntil([&] { return State(1) == "on line" && State(2) == "on line"; }))
        << State(1).toStdString() << " / " << State(2).toStdString();
    EXPECT_FALSE(Bold(1));
    EXPECT_EQ(table->item(1, 3)->text(), "KORVADE V010 1.00");
    EXPECT_EQ(table->item(2, 4)->text(), "F00 \"Default Preset\"");
    // The edited unit's row is the editor's own session: the look never opened a link to it.
    EXPECT_EQ(Connects(units_[0]->Unit().GetJournal()), 1);
    EXPECT_EQ(table->item(0, 3)->text(), "KORVADE V010 1.00");

    // A unit that stops answering is off line at the next look, with the reason as its hint.
    UnitFaults gone;
    gone.vanished = true;
    units_[2]->Unit().SetFaults(gone);
    ASSERT_TRUE(test::WaitUntil([&] { return !units->Looking(); }));
    units->Refresh();
    ASSERT_TRUE(test::WaitUntil([&] { return State(2) == "off line"; }, 30000)) << State(2).toStdString();
    EXPECT_FALSE(table->item(2, kStateColumn)->toolTip().isEmpty());
    EXPECT_EQ(State(1), "on line");

    // The window follows the editor's language.
    window_->SelectLanguage(language::German);
    EXPECT_EQ(units->windowTitle(), "Geräte");
    EXPECT_EQ(Find<QPushButton>("btnBackupAll")->text(), "Alle sichern…");
    EXPECT_EQ(table->horizontalHeaderItem(kStateColumn)->text(), "Zustand");
    EXPECT_EQ(State(0), "bearbeitet");
    EXPECT_EQ(State(1), "online");
}

TEST_F(UnitsWindowTest, ADoubleClickMakesThatUnitTheEditedOne) {
    UnitsWindow* units = Open();
    ASSERT_NE(units, nullptr);
    auto* table = Find<QTableWidget>("tvUnits");
    const long before = Connects(units_[1]->Unit().GetJournal());
    const QRect cell = table->visualItemRect(table->item(1, 0));
    // A double click as the window system delivers it: a click, then the second press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());

    ASSERT_TRUE(test::WaitUntil([&] {
        return Session().LinkOnline() && Session().LinkWhere() == units_[1]->Path();
    })) << Session().LinkWhere();
    EXPECT_GT(Connects(units_[1]->Unit().GetJournal()), before) << "the editor connected to Main R";
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Belmarq DSP Korvade Editor V1.0 \u2014 Main R"));
    EXPECT_EQ(Find<QLabel>("lbConInterface")->text(), "Main R (RS232)");
    EXPECT_TRUE(Bold(1));
    EXPECT_FALSE(Bold(0));
    EXPECT_EQ(State(1), "edited");
    EXPECT_FALSE(Find<QPushButton>("btnEdit")->isEnabled()) << "the edited unit is chosen";

    // The first unit is dropped: while the editor keeps polling Main R, Main L hears nothing more
    // from it (a look at it comes as a connect of its own).
    const auto& first = units_[0]->Unit().GetJournal().Lines();
    const std::size_t heard = first.size();
    const auto& second = units_[1]->Unit().GetJournal().Lines();
    const std::size_t polls = second.size();
    ASSERT_TRUE(test::WaitUntil([&] { return second.size() >= polls + 5; }));
    for (std::size_t i = heard; i < first.size(); ++i) EXPECT_NE(test::CommandOf(first[i]), "40") << first[i];
    // It is one of the units looked at now.
    units->Refresh();
    ASSERT_TRUE(test::WaitUntil([&] { return State(0) == "on line"; }, 30000)) << State(0).toStdString();

    // Edit takes the selected row as the double click does.
    table->selectRow(2);
    Find<QPushButton>("btnEdit")->click();
    ASSERT_TRUE(test::WaitUntil([&] { return Session().LinkOnline() && Session().LinkWhere() == units_[2]->Path(); }));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Belmarq DSP Korvade Editor V1.0 \u2014 Sub"));
}

TEST_F(UnitsWindowTest, BackUpAllWritesEveryUnitsFileAndLeavesAFailedUnitsFileAlone) {
    test::ScratchDir dir;
    const std::string earlier = dir.Write("Sub.unt", std::string("the backup of last week"));
    UnitFaults unplugged;
    unplugged.vanishOn = 0x28;  // in the middle of reading its slots
    units_[2]->Unit().SetFaults(unplugged);
    UnitsWindow* units = Open();
    ASSERT_NE(units, nullptr);
    AnswerFolder(units, dir.Dir().string());
    Find<QPushButton>("btnBackupAll")->click();
    ASSERT_TRUE(units->Running());
    // The run has the edited unit: the editor is off line and cannot connect meanwhile.
    EXPECT_FALSE(Session().HasLink());
    EXPECT_FALSE(Find<QPushButton>("rzbMenuLink")->isEnabled());
    const QString status = Find<QLabel>("lblUnitsStatus")->text();
    EXPECT_TRUE(status.contains("off line")) << status.toStdString();
    EXPECT_FALSE(Find<QPushButton>("btnBackupAll")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnCheckAll")->isEnabled());

    ASSERT_TRUE(Finished(units));
    for (const char* name : {"Main L.unt", "Main R.unt"}) {
        const auto bytes = ReadWholeFile(dir.Path(name), 1 << 20);
        ASSERT_EQ(bytes.size(), kUnitFileSize) << name;
        EXPECT_TRUE(ParseUnitFile(bytes).SlotStored(0)) << name;
    }
    const auto kept = ReadWholeFile(earlier, 1 << 20);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the backup of last week");
    EXPECT_TRUE(State(2).startsWith("failed: ")) << State(2).toStdString();
    EXPECT_EQ(State(1), "backed up");
    EXPECT_EQ(Find<QLabel>("lblUnitsStatus")->text(), "3 units: 2 backed up, 1 failed");
    // Selecting the failed unit tells why in full.
    Find<QTableWidget>("tvUnits")->selectRow(2);
    EXPECT_FALSE(Find<QPlainTextEdit>("txtUnitFindings")->toPlainText().isEmpty());

    // The editor goes back on line with the unit it edits.
    ASSERT_TRUE(test::WaitUntil([&] { return Session().LinkOnline(); }));
    EXPECT_EQ(Session().LinkWhere(), units_[0]->Path());
    EXPECT_TRUE(Find<QPushButton>("rzbMenuLink")->isEnabled());
}

TEST_F(UnitsWindowTest, CheckAllShowsTheDriftedUnitAndWhatDiffers) {
    test::ScratchDir dir;
    UnitsWindow* units = Open();
    ASSERT_NE(units, nullptr);
    AnswerFolder(units, dir.Dir().string());
    Find<QPushButton>("btnBackupAll")->click();
    ASSERT_TRUE(Finished(units));
    ASSERT_EQ(Find<QLabel>("lblUnitsStatus")->text(), "3 units: 3 backed up, 0 failed");

    // Someone stored another preset in Main R since.
    units_[1]->Unit().LoadState(test::StoredSlots({{1, "Show"}, {4, "Late"}}));
    ASSERT_TRUE(test::WaitUntil([&] { return Session().LinkOnline(); }));
    Find<QPushButton>("btnCheckAll")->click();
    ASSERT_TRUE(Finished(units));
    EXPECT_EQ(State(0), "same");
    EXPECT_EQ(State(1), "drifted");
    EXPECT_EQ(State(2), "same");
    EXPECT_EQ(Find<QLabel>("lblUnitsStatus")->text(), "3 units: 2 same, 1 drifted, 0 failed");
    auto* findings = Find<QPlainTextEdit>("txtUnitFindings");
    EXPECT_TRUE(findings->isReadOnly());
    Find<QTableWidget>("tvUnits")->selectRow(1);
    const QStringList lines = findings->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(units->Row(1).job->findings.size()));
    EXPECT_TRUE(lines.front().contains("U04")) << lines.front().toStdString();
    Find<QTableWidget>("tvUnits")->selectRow(2);
    EXPECT_TRUE(findings->toPlainText().isEmpty());

    // A look at the drifted unit does not forget its drift.
    ASSERT_TRUE(test::WaitUntil([&] { return !units->Looking(); }));
    const long looks = Connects(units_[1]->Unit().GetJournal());
    units->Refresh();
    ASSERT_TRUE(test::WaitUntil([&] { return !units->Looking(); }, 30000));
    EXPECT_GT(Connects(units_[1]->Unit().GetJournal()), looks);
    EXPECT_EQ(State(1), "drifted");
    EXPECT_EQ(State(2), "on line");
}

// Without a venue the window lists the units discovery finds, beside the one the editor edits.
TEST(UnitsWindowDiscoveryTest, ListsTheUnitsDiscoveryFinds) {
    test::EnsureGuiApplication();
    VirtualUnit networked;
    TwinFilter twins;
    UnitUdpServer udp(networked, &twins);
    UnitTcpServer tcp(networked, &twins);
    std::string error;
    ASSERT_TRUE(udp.Bind(0, error)) << error;
    ASSERT_TRUE(tcp.Listen(0, error)) << error;
    PtyUnit edited;
    ASSERT_TRUE(edited.Open(error)) << error;
    EditorOptions options;
    options.port = QString::fromStdString(edited.Path());
    options.udpPort = udp.Port();
    options.tcpPort = tcp.Port();
    auto window = std::make_unique<MainWindow>(options);
    ASSERT_TRUE(test::WaitUntil([&] { return window->GetSession().LinkOnline(); }));
    EXPECT_EQ(window->windowTitle(), "Belmarq DSP Korvade Editor V1.0") << "no venue names the unit";

    window->Menu().Action(QStringLiteral("Units"))->trigger();
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tvUnits"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return table->rowCount() == 1 && table->item(0, kStateColumn)->text() == "on line"; }))
        << window->findChild<QLabel*>(QStringLiteral("lblUnitsStatus"))->text().toStdString();
    EXPECT_EQ(table->item(0, 1)->text(), "127.0.0.1");
    EXPECT_EQ(table->item(0, 3)->text(), "KORVADE V010 1.00");
    EXPECT_FALSE(networked.GetJournal().Lines().empty());
    window.reset();
}

}  // namespace
}  // namespace korvade
