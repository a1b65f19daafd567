#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "GuiTestSupport.h"
#include "sim/PtyUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/mainwindow/MainWindow.h"

namespace korvade {
namespace {

// The editor on a unit named by its port: here a virtual unit on a pseudo-terminal.
TEST(VirtualStartTest, ReachesOnLineAndShowsTheUnitsPreset) {
    test::EnsureGuiApplication();
    PtyUnit unit;
    std::string error;
    ASSERT_TRUE(unit.Open(error)) << error;
    // The unit's current preset carries a name of its own, so the bar shows what was read.
    const char name[] = "Virtual Room  ";
    std::copy(name, name + 14, unit.Unit().Record().PresetName().begin());
    EditorOptions options;
    options.port = QString::fromStdString(unit.Path());
    MainWindow window(options);

    auto* link = window.findChild<QPushButton*>("rzbMenuLink");
    auto* ip = window.findChild<QLabel*>("lbShowIp");
    auto* presetName = window.findChild<QLabel*>("lbPstName");
    ASSERT_TRUE(test::WaitUntil([&] { return presetName->text().trimmed() == "Virtual Room"; }))
        << "online=" << window.GetSession().LinkOnline() << " ip=" << ip->text().toStdString();
    EXPECT_TRUE(window.GetSession().LinkOnline());
    EXPECT_EQ(link->text(), "OnLine");
    EXPECT_TRUE(link->isChecked());
    EXPECT_EQ(ip->text().toStdString(), unit.Path());
    EXPECT_EQ(ip->text(), window.Link().Where());
    EXPECT_EQ(window.findChild<QLabel*>("lbPstNum")->text(), "F00");
    EXPECT_FALSE(window.findChild<QDialog*>("fmProcess")->isVisible()) << "the read-all is over";

    // The link button takes the editor off line again.
    link->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !window.GetSession().LinkOnline() && ip->text() == "Disconnected"; }));
    EXPECT_EQ(link->text(), "OffLine");
    EXPECT_FALSE(link->isChecked());
}

TEST(VirtualStartTest, MissingPortStaysOffLineAndSaysWhy) {
    test::EnsureGuiApplication();
    EditorOptions options;
    options.port = QStringLiteral("/nonexistent/ttyKorvade");
    MainWindow window(options);
    auto* status = window.findChild<QLabel*>("lbConInterface");
    // In place of "Link Broken": the port and the reason it never opened.
    ASSERT_TRUE(test::WaitUntil([&] { return status->text() == "cannot open /nonexistent/ttyKorvade: not found"; }))
        << status->text().toStdString();
    EXPECT_FALSE(window.GetSession().HasLink());
    EXPECT_EQ(window.findChild<QLabel*>("lbShowIp")->text(), "Disconnected");
    EXPECT_TRUE(window.findChild<QPushButton*>("rzbMenuLink")->isEnabled());
}

}  // namespace
}  // namespace korvade
