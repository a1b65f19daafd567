#pragma once
#include <QHash>
#include <QString>
#include <utility>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace korvade {

// The main window's menu bar. Every item is a QAction named as the item (a submenu's action
// carries the submenu's name too); items that are never shown exist but stay hidden.
class MainMenu {
  public:
    explicit MainMenu(QMenuBar* bar);

    // The item of that name; nullptr for an unknown name.
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;

    // Every caption from the current language; `online` chooses the caption of "Connected".
    void ApplyLanguage(bool online);

    // Gives the check mark of the Language menu to English or German.
    void CheckLanguage(const QString& itemName);

  private:
    QMenu* AddMenu(QMenuBar* bar, const char* name, const char* key, bool shown);
    QAction* AddItem(QMenu* menu, const char* name, const char* key, bool shown);
    QAction* AddBarItem(QMenuBar* bar, const char* name, const char* key, bool shown);
    QAction* AddFixedItem(QMenu* menu, const char* name, const QString& caption, bool shown);
    // An item of the editor's own, captioned in English or German.
    void AddSeparator(QMenu* menu, const char* name, bool shown);
    QAction* Register(QAction* action, const char* name, const char* key, bool shown);

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QString> keys_;  // item name -> SID_ key of its caption
    QActionGroup* languages_ = nullptr;
    QActionGroup* workingStatus_ = nullptr;
};

}  // namespace korvade
