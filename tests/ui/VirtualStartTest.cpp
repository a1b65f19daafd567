#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "GuiTestSupport.h"
#include "sim/VirtualUnit.h"
#include "ui/EditorLink.h"
#include "ui/TfmMain.h"

namespace korvade {
namespace {

// The demonstration start: an in-process virtual unit on a pseudo-terminal.
TEST(VirtualStartTest, ReachesOnLineAndShowsTheUnitsPreset) {
    test::EnsureGuiApplication();
    EditorOptions options;
    options.virtualUnit = true;
    TfmMain window(options);
    ASSERT_NE(window.Link().Unit(), nullptr);
    // The unit's current preset carries a name of its own, so the bar shows what was read.
    const char name[] = "Virtual Room  ";
    std::copy(name, name + 14, window.Link().Unit()->Record().PresetName().begin());

    auto* link = window.findChild<QPushButton*>("rzbMenuLink");
    auto* ip = window.findChild<QLabel*>("lbShowIp");
    auto* presetName = window.findChild<QLabel*>("lbPstName");
    ASSERT_TRUE(test::RunUntil([&] { return presetName->text().trimmed() == "Virtual Room"; }))
        << "online=" << window.GetSession().LinkOnline() << " ip=" << ip->text().toStdString();
    EXPECT_TRUE(window.GetSession().LinkOnline());
    EXPECT_EQ(link->text(), "OnLine");
    EXPECT_TRUE(link->isChecked());
    EXPECT_TRUE(ip->text().startsWith("/dev/")) << ip->text().toStdString();
    EXPECT_EQ(ip->text(), window.Link().Where());
    EXPECT_EQ(window.findChild<QLabel*>("lbPstNum")->text(), "F00");
    EXPECT_FALSE(window.findChild<QDialog*>("fmProcess")->isVisible()) << "the read-all is over";

    // The link button takes the editor off line again.
    link->click();
    ASSERT_TRUE(test::RunUntil([&] { return !window.GetSession().LinkOnline() && ip->text() == "Disconnected"; }));
    EXPECT_EQ(link->text(), "OffLine");
    EXPECT_FALSE(link->isChecked());
}

TEST(VirtualStartTest, MissingPortStaysOffLine) {
    test::EnsureGuiApplication();
    EditorOptions options;
    options.port = QStringLiteral("/nonexistent/ttyKorvade");
    TfmMain window(options);
    auto* status = window.findChild<QLabel*>("lbConInterface");
    ASSERT_TRUE(test::RunUntil([&] { return status->text() == "Link Broken"; }));
    EXPECT_FALSE(window.GetSession().HasLink());
    EXPECT_EQ(window.findChild<QLabel*>("lbShowIp")->text(), "Disconnected");
    EXPECT_TRUE(window.findChild<QPushButton*>("rzbMenuLink")->isEnabled());
}

}  // namespace
}  // namespace korvade
