#pragma once
#include <QObject>
#include <functional>

#include "link/Session.h"
#include "model/EditHistory.h"

class QWidget;

namespace korvade {

class MainMenu;

// The Edit menu: undo and redo of parameter edits. The history watches the session's parameter
// operations; a mouse press in the editor's windows opens a gesture that its release closes, so a
// slider or band drag is undone in one step.
class EditActions : public QObject {
  public:
    // `refill` shows the record in every control after an undo or redo.
    EditActions(QWidget& window, Session& session, MainMenu& menu, std::function<void()> refill);
    ~EditActions() override;

    EditHistory& History() { return history_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // True for a widget of the main window or of a window it owns (its dialogs).
    bool InEditorWindows(QObject* object) const;
    void ShowAvailability();

    QWidget& window_;
    MainMenu& menu_;
    EditHistory history_;
};

}  // namespace korvade
