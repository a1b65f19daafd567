/*
 * Checks the menu bar's items, their order, shortcuts and visibility, and what a change of
 * language does to them. Menu items are fetched by object name from the window's menu and
 * triggered directly, so the window is not shown. Choosing a language sets it for the whole
 * process and relabels the menu, the link button, the preset bar and Qt's own texts. Because that
 * setting outlives a window, the fixture returns to English after each test; without this the
 * English captions expected by the next test could fail.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <memory>

#include "GuiTestSupport.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainWindow.h"

namespace korvade {
namespace {

// Each test has a window of its own, started in English with a port that does not exist, so items
// have to work without a unit.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureGuiApplication();
        EditorOptions options;
        options.port = QStringLiteral("/nonexistent/ttyKorvade");
        window = std::make_unique<MainWindow>(options);
    }
    QAction* Item(const char* name) { return window->Menu().Action(QLatin1String(name)); }
    // Tries labels first and then buttons, so one call serves the preset bar and the link button.
    // A name that fits neither comes back as "<missing ...>" and fails the comparison readably.
    QString Text(const char* name) {
        if (auto* label = window->findChild<QLabel*>(QLatin1String(name))) return label->text();
        if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name))) return button->text();
        return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    // Stands before the window so that its destructor runs after the window's; the language is
    // then reset with no fixture window left to relabel.
    test::EnglishAfterTest english;
    std::unique_ptr<MainWindow> window;
};

// Fetches the expected text from the language table, so a test that uses it checks that the widget
// follows its key and does not depend on the wording. The length is passed along because a
// string_view need not end in a zero.
QString German(std::string_view key) {
    std::string_view text = LookupText(language::German, key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Items are told apart by name, as captions repeat: "Connect" and "Connected" both read "Connect",
// and "Lock" and "LockSetup" both read "Lock".
struct MenuItemCase {
    const char* name;
    const char* english;
    // Compared with the action's own visible property, which does not depend on the window being
    // on screen.
    bool shown;
};

// Every item of the menu bar with its English caption and whether it is ever shown.
const MenuItemCase kMenuItems[] = {
    {"File", "File", true},
    {"Open", "Open", true},
    {"Save", "Save", true},
    {"Upload", "Upload", true},
    {"Download", "Download", true},
    {"FactoryDefault", "Factory Default", true},
    {"Exit", "Exit", true},
    {"Edit", "Edit", true},
    {"Undo", "Undo", true},
    {"Redo", "Redo", true},
    {"Link", "Link", true},
    {"Copy", "Copy", true},
    {"Lock", "Lock", true},
    {"WorkingStatus", "Working Status", false},
    {"Memorize", "Memorize", true},
    {"Forget", "Forget", true},
    {"U01", "U01", true},
    {"SettingID", "Setting ID", false},
    {"NetworkSetup", "Setting ID", false},
    {"TestTone", "Test Tone", true},
    {"ChNameList", "Channel Name", true},
    {"LanguageSel", "Language", true},
    {"ChineseSimplified", "Chinese", false},
    {"ChineseTraditional", "Troditional Chinese", false},
    {"English", "English", true},
    {"German", "German", true},
    {"Help", "Help", false},
    {"Rs232Code", "RS232 Code Table", true},
    {"MemoShow", "Message List", false},
    {"HidData", "Hid Data", false},
    {"LockSetup", "Lock", false},
    {"BlockDiagram", "Diagram", false},
    {"Connect", "Connect", true},
    {"Connected", "Connect", true},
    {"ChooseConnection", "Connection...", true},
    {"ConnectHelp", "Connect Help", false},
    {"About", "About", true},
};

TEST_F(MenuTest, EveryItemHasItsCaptionAndVisibility) {
    for (const MenuItemCase& c : kMenuItems) {
        QAction* item = Item(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        // The lookup key has to be the object name as well, because the tests of menu order print
        // object names.
        EXPECT_EQ(item->objectName(), QLatin1String(c.name));
        EXPECT_EQ(item->text(), QString::fromUtf8(c.english)) << c.name;
        EXPECT_EQ(item->isVisible(), c.shown) << c.name;
    }
}

TEST_F(MenuTest, SeparatorsOfTheFileMenu) {
    // Writes the menu as one string, hidden entries included: "-" is a visible separator and "(-)"
    // a hidden one. Upload, Download and FactoryDefault thus appear as one block to the user,
    // although a separator lies between them.
    QStringList layout;
    for (QAction* a : window->Menu().Menu("File")->actions())
        layout << (a->isSeparator() ? QString::fromLatin1(a->isVisible() ? "-" : "(-)") : a->objectName());
    EXPECT_EQ(layout.join(' '), "Open Save - Upload Download (-) FactoryDefault - Exit");
}

TEST_F(MenuTest, EnglishIsCheckedAtStartAndTheLanguagesAreExclusive) {
    EXPECT_TRUE(Item("English")->isChecked());
    EXPECT_FALSE(Item("German")->isChecked());
    EXPECT_FALSE(Item("ChineseSimplified")->isChecked());
    EXPECT_FALSE(Item("ChineseTraditional")->isChecked());
    // Only German is triggered; English must lose its check mark without being touched.
    Item("German")->trigger();
    EXPECT_TRUE(Item("German")->isChecked());
    EXPECT_FALSE(Item("English")->isChecked());
}

TEST_F(MenuTest, ShownItemsAreEnabledAndServiceItemsHidden) {
    // The traffic logs and the Help menu that holds them are service items, hidden by default; the
    // hidden items still open their windows when triggered.
    for (const char* name : {"Help", "HidData", "MemoShow", "NetworkSetup", "LockSetup"})
        EXPECT_FALSE(Item(name)->isVisible()) << name;
    // The File menu's items check for themselves whether a unit is needed.
    for (const char* name : {"Open", "Save", "Upload", "Download", "FactoryDefault", "Exit", "Link", "Copy", "Lock",
                             "TestTone", "English", "German", "About"})
        EXPECT_TRUE(Item(name)->isEnabled()) << name;
    // Open, Save and Undo are compared with Qt's standard keys, which Qt picks for the platform
    // the test runs on. Exit and About have fixed keys on every platform.
    EXPECT_EQ(Item("Open")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(Item("Save")->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(Item("Exit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(Item("About")->shortcut(), QKeySequence(Qt::Key_F1));
    // Undo and Redo wait for an edit.
    EXPECT_FALSE(Item("Undo")->isEnabled());
    EXPECT_FALSE(Item("Redo")->isEnabled());
    EXPECT_EQ(Item("Undo")->shortcut(), QKeySequence(QKeySequence::Undo));
    // Searched in the whole list, since Redo may carry further shortcuts besides this one.
    EXPECT_TRUE(Item("Redo")->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
}

TEST_F(MenuTest, TheEditMenuFollowsTheFileMenu) {
    QStringList bar;
    // Hidden menus are left out, so the positions checked are those the user sees.
    for (QAction* a : window->menuBar()->actions())
        if (a->isVisible()) bar << a->objectName();
    // Stops the test before the two indexed reads when the bar has fewer than two visible menus.
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar[0], "File");
    EXPECT_EQ(bar[1], "Edit");
    QStringList items;
    for (QAction* a : window->Menu().Menu("Edit")->actions()) items << a->objectName();
    EXPECT_EQ(items.join(' '), "Undo Redo");
}

TEST_F(MenuTest, GermanRelabelsMenuLinkButtonAndPresetBar) {
    Item("German")->trigger();
    EXPECT_EQ(CurrentLanguage(), language::German);
    EXPECT_EQ(Item("File")->text(), "Datei");
    EXPECT_EQ(Item("About")->text(), QString::fromUtf8("Über"));
    EXPECT_EQ(Item("ChooseConnection")->text(), "Verbindung...");
    EXPECT_EQ(Item("Edit")->text(), "Bearbeiten");
    EXPECT_EQ(Item("Undo")->text(), QString::fromUtf8("Rückgängig"));
    EXPECT_EQ(Item("Redo")->text(), "Wiederholen");
    EXPECT_EQ(Item("LanguageSel")->text(), German("SID_LANGUAGE"));
    // Differs from the English "OffLine" in one letter's case, so the comparison must stay
    // case-sensitive to notice the change.
    EXPECT_EQ(Text("rzbMenuLink"), "Offline");
    EXPECT_EQ(Text("lAddress"), "Adresse");
    EXPECT_EQ(Text("lPreset"), German("SID_PRESET"));
    EXPECT_EQ(Text("bStore"), German("SID_BT_STORE"));
    EXPECT_EQ(Text("bRecall"), German("SID_BT_RECALL"));
    // The check against the table would also pass if the table gave the English text for German;
    // this one would not.
    EXPECT_NE(Text("bStore"), "Store");
    // Qt's own buttons and dialogs speak German too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");

    Item("English")->trigger();
    // Without a translation installed, translate() returns its source text. "Cancel" therefore
    // shows that the German one was taken out again and does not linger.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(Item("File")->text(), "File");
    EXPECT_EQ(Text("rzbMenuLink"), "OffLine");
    EXPECT_EQ(Text("lAddress"), "Address");
}

// Counts how often the window applies a language. The first German choice raises the count by one,
// the repeated one by nothing, and the return to English makes it two. The starting count is read
// first, so applications during construction do not matter.
TEST_F(MenuTest, ChoosingTheLanguageInUseAppliesNothing) {
    int before = window->LanguageApplications();
    Item("German")->trigger();
    Item("German")->trigger();
    EXPECT_EQ(window->LanguageApplications(), before + 1);
    Item("English")->trigger();
    EXPECT_EQ(window->LanguageApplications(), before + 2);
}

TEST_F(MenuTest, LanguageOptionStartsInGerman) {
    EditorOptions options;
    options.port = QStringLiteral("/nonexistent/ttyKorvade");
    options.language = QStringLiteral("de");
    // A second window beside the fixture's, which was built in English before it. Only this one's
    // menu is examined, and it is destroyed before the fixture resets the language.
    MainWindow german(options);
    EXPECT_TRUE(german.Menu().Action("German")->isChecked());
    EXPECT_FALSE(german.Menu().Action("English")->isChecked());
    EXPECT_EQ(german.Menu().Action("File")->text(), "Datei");
}

}  // namespace
}  // namespace korvade
