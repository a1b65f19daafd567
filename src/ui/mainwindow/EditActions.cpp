/*
 * Ties an edit history to the Undo and Redo menu items and feeds it mouse events through a filter
 * on the whole application. The history calls back to refill the controls after a restore and to
 * enable or grey the menu items. The same filter settles whether an undo key pressed in a text
 * field goes to the field or to the menu.
 */
#include "ui/mainwindow/EditActions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "ui/mainwindow/MainMenu.h"

namespace korvade {

namespace {

const QKeyCombination kRedoKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);

bool IsRedoKey(const QKeyEvent& key) { return key.matches(QKeySequence::Redo) || key.keyCombination() == kRedoKeys; }

}  // namespace

EditActions::EditActions(QWidget& window, Session& session, MainMenu& menu, std::function<void()> refill)
    : window_(window), menu_(menu), history_(session.Unit(), session.Operations(), [&timers = session.Timers()] {
          return timers.NowMs();
      }) {
    history_.onRecordRestored = std::move(refill);
    history_.onAvailabilityChanged = [this] { ShowAvailability(); };
    QAction* undo = menu_.Action(QStringLiteral("Undo"));
    QAction* redo = menu_.Action(QStringLiteral("Redo"));
    undo->setShortcut(QKeySequence::Undo);
    QList<QKeySequence> redoKeys{QKeySequence(kRedoKeys)};
    // Keeps one key from being listed twice: where the platform's Redo is Ctrl+Shift+Z the list
    // stays at one entry, while on Windows Ctrl+Y joins it.
    if (QKeySequence(QKeySequence::Redo) != redoKeys.front()) redoKeys.append(QKeySequence(QKeySequence::Redo));
    redo->setShortcuts(redoKeys);
    connect(undo, &QAction::triggered, this, [this] { history_.Undo(); });
    connect(redo, &QAction::triggered, this, [this] { history_.Redo(); });
    ShowAvailability();
    qApp->installEventFilter(this);
}

EditActions::~EditActions() { qApp->removeEventFilter(this); }

void EditActions::ShowAvailability() {
    menu_.Action(QStringLiteral("Undo"))->setEnabled(history_.CanUndo());
    menu_.Action(QStringLiteral("Redo"))->setEnabled(history_.CanRedo());
}

bool EditActions::InEditorWindows(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    // Climbs from window to owning window: a popup opened by a dialog leads to the dialog, then to
    // window_. An object that is not a widget starts at null and gives false.
    for (QWidget* top = widget ? widget->window() : nullptr; top; top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
        if (top == &window_) return true;
    return false;
}

bool EditActions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click comes in place of the second press, so it has to open a gesture as well.
        case QEvent::MouseButtonDblClick:
            if (InEditorWindows(watched)) history_.BeginGesture();
            break;
        case QEvent::MouseButtonRelease:
            // Closed once the release has been handled: the change it makes belongs to the gesture.
            if (InEditorWindows(watched))
                QMetaObject::invokeMethod(this, [this] { history_.EndGesture(); }, Qt::QueuedConnection);
            break;
        case QEvent::ShortcutOverride: {
            // A field nobody has typed into since it was filled leaves the keys to the menu; in one
            // being typed into they take back the typing.
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (!field || field->isModified() || !InEditorWindows(field)) break;
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // Returning true keeps the event from the field, which would accept it and claim the
            // key for its own undo; unaccepted, the key goes on to the menu shortcut. With nothing
            // to undo or redo, the field gets the event as usual.
            if ((key.matches(QKeySequence::Undo) && history_.CanUndo()) || (IsRedoKey(key) && history_.CanRedo()))
                return true;
            break;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvade
