/*
 * Builds the whole menu bar in one pass and keeps each action under a name that does not depend on
 * the language. Each Add method ends in Register, which files the action and, if there is one, the
 * key of its caption. Items with a key are made without text, so they stay blank until
 * ApplyLanguage has run; it can run again whenever the language or the link state changes. The
 * window finds items by name through Action and connects them itself.
 */
#include "ui/mainwindow/MainMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "ui/app/UiText.h"

namespace korvade {

namespace {
constexpr bool kShown = true;
constexpr bool kHidden = false;
}  // namespace

// The order of the calls is the order on the bar. The window looks items up by these names and
// uses the pointers without a test, so a name changed here must be changed there too.
MainMenu::MainMenu(QMenuBar* bar) {
    QMenu* file = AddMenu(bar, "File", "SID_FILE", kShown);
    AddItem(file, "Open", "SID_OPEN", kShown);
    AddItem(file, "Save", "SID_SAVE", kShown);
    AddSeparator(file, "SeparatorAfterSave", kShown);
    AddItem(file, "Upload", "SID_UPLOAD", kShown);
    AddItem(file, "Download", "SID_DOWNLOAD", kShown);
    AddSeparator(file, "SeparatorAfterDownload", kHidden);
    AddItem(file, "FactoryDefault", "SID_RETRUN_FACTORY", kShown);
    AddSeparator(file, "SeparatorBeforeExit", kShown);
    AddItem(file, "Exit", "SID_EXIT", kShown);

    QMenu* edit = AddMenu(bar, "Edit", "SID_MENU_EDIT", kShown);
    AddItem(edit, "Undo", "SID_MENU_UNDO", kShown);
    AddItem(edit, "Redo", "SID_MENU_REDO", kShown);

    AddBarItem(bar, "Link", "SID_LINK", kShown);
    AddBarItem(bar, "Copy", "SID_COPY", kShown);
    AddBarItem(bar, "Lock", "SID_LOCK", kShown);

    QMenu* working = AddMenu(bar, "WorkingStatus", "SID_WORK_STATUS", kHidden);
    workingStatus_ = new QActionGroup(working);
    int tag = 0;
    for (auto [name, key] : {std::pair{"Memorize", "SID_MEMORIZE"}, {"Forget", "SID_FORGET"}, {"U01", "SID_U01"}}) {
        QAction* item = AddItem(working, name, key, kShown);
        item->setCheckable(true);
        // Tags run 0, 1, 2 for Memorize, Forget and U01, the same order as the window's list of
        // memory modes. The group allows one check mark at a time.
        item->setData(tag++);
        workingStatus_->addAction(item);
    }

    AddBarItem(bar, "SettingID", "SID_SET_ID", kHidden);
    AddBarItem(bar, "NetworkSetup", "SID_SET_NETWORK", kHidden);
    AddBarItem(bar, "TestTone", "SID_TEST_TONE", kShown);
    // Shown: the one place that lists every channel's name for renaming.
    AddBarItem(bar, "ChNameList", "SID_CH_NAME_LIST", kShown);

    QMenu* language = AddMenu(bar, "LanguageSel", "SID_LANGUAGE", kShown);
    languages_ = new QActionGroup(language);
    tag = 0;
    for (auto [name, key, shown] : {std::tuple{"ChineseSimplified", "SID_CHINESE_SIMPLIFIED", kHidden},
                                    {"ChineseTraditional", "SID_CHINESE_TRODITIONAL", kHidden},
                                    {"English", "SID_ENGLISH", kShown},
                                    {"German", "SID_GERMAN", kShown}}) {
        QAction* item = AddItem(language, name, key, shown);
        item->setCheckable(true);
        item->setData(tag++);
        languages_->addAction(item);
    }
    Action(QStringLiteral("English"))->setChecked(true);

    QMenu* help = AddMenu(bar, "Help", "SID_HELP", kHidden);
    AddItem(help, "Rs232Code", "SID_RS232_CODE", kShown);
    AddFixedItem(help, "MemoShow", QStringLiteral("Message List"), kHidden);
    AddFixedItem(help, "HidData", QStringLiteral("Hid Data"), kHidden);
    AddItem(help, "LockSetup", "SID_LOCK_SETUP", kHidden);

    AddBarItem(bar, "BlockDiagram", "SID_BLOCK", kHidden);

    QMenu* connectMenu = AddMenu(bar, "Connect", "SID_CONNECT", kShown);
    AddItem(connectMenu, "Connected", "SID_CONNECT", kShown);
    AddItem(connectMenu, "ChooseConnection", "SID_MENU_CONNECTION", kShown);
    AddItem(connectMenu, "Units", "SID_UNITS_MENU", kShown);
    AddItem(connectMenu, "ConnectHelp", "SID_CONNECT_HELP", kHidden);

    AddBarItem(bar, "About", "SID_ABOUT", kShown);
}

// Names must be unique: a second action of the same name would replace the first in the table.
// Without a key the caption is left alone by ApplyLanguage, which suits separators and fixed
// items.
QAction* MainMenu::Register(QAction* action, const char* name, const char* key, bool shown) {
    action->setObjectName(QLatin1String(name));
    action->setVisible(shown);
    actions_.insert(QLatin1String(name), action);
    if (key) keys_.insert(QLatin1String(name), QLatin1String(key));
    return action;
}

// Adding a menu to the bar does not give it an owner, hence the parent in the constructor. The
// action and the menu go by the same name, in separate tables.
QMenu* MainMenu::AddMenu(QMenuBar* bar, const char* name, const char* key, bool shown) {
    auto* menu = new QMenu(bar);
    menu->setObjectName(QLatin1String(name));
    Register(bar->addMenu(menu), name, key, shown);
    menus_.insert(QLatin1String(name), menu);
    return menu;
}

QAction* MainMenu::AddItem(QMenu* menu, const char* name, const char* key, bool shown) {
    return Register(menu->addAction(QString()), name, key, shown);
}

QAction* MainMenu::AddBarItem(QMenuBar* bar, const char* name, const char* key, bool shown) {
    return Register(bar->addAction(QString()), name, key, shown);
}

QAction* MainMenu::AddFixedItem(QMenu* menu, const char* name, const QString& caption, bool shown) {
    return Register(menu->addAction(caption), name, nullptr, shown);
}

void MainMenu::AddSeparator(QMenu* menu, const char* name, bool shown) {
    Register(menu->addSeparator(), name, nullptr, shown);
}

QAction* MainMenu::Action(const QString& name) const { return actions_.value(name, nullptr); }

QMenu* MainMenu::Menu(const QString& name) const { return menus_.value(name, nullptr); }

void MainMenu::ApplyLanguage(bool online) {
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it) {
        // Must be a named variable: the string view passed to Text points into it.
        QByteArray key = it.value().toLatin1();
        actions_.value(it.key())->setText(Text(std::string_view(key.constData(), static_cast<std::size_t>(key.size()))));
    }
    // Comes after the loop, which gives this item its off-line caption whatever the state.
    Action(QStringLiteral("Connected"))->setText(Text(online ? "SID_DISCONNECT" : "SID_CONNECT"));
}

// An unknown name is ignored. The group clears the other check mark, and setChecked does not raise
// triggered, so the language is not selected a second time.
void MainMenu::CheckLanguage(const QString& itemName) {
    if (QAction* item = Action(itemName)) item->setChecked(true);
}

}  // namespace korvade
