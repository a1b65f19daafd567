#pragma once
#include <QByteArray>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "link/ConnectionTargets.h"

class QSettings;

namespace korvade {

// Where the main window was: its area without the frame (as it was before it was maximized) and
// whether it was maximized.
struct WindowPlace {
    QRect normal;
    bool maximized = false;
};

// What the editor keeps between runs for the user: the window's size and place, the language and
// the last connection chosen in the connection window. None of it reaches the unit. Values that do
// not make sense (an edited or damaged settings file) read as not kept.
class EditorSettings {
  public:
    // Keeps the settings in `store`; nothing is kept without one.
    explicit EditorSettings(std::unique_ptr<QSettings> store);
    ~EditorSettings();
    EditorSettings(const EditorSettings&) = delete;
    EditorSettings& operator=(const EditorSettings&) = delete;

    // The user's settings file (~/.config/Belmarq/korvade-editor.conf on Linux).
    static std::unique_ptr<EditorSettings> ForUser();

    std::optional<WindowPlace> Place() const;
    void SetPlace(const WindowPlace& place);
    // The window's state as an earlier version kept it (QWidget::saveGeometry); empty when none.
    QByteArray OldGeometry() const;
    // "en" or "de"; empty when none is kept.
    QString Language() const;
    void SetLanguage(const QString& language);
    std::optional<ConnectionTarget> LastConnection() const;
    void SetLastConnection(const ConnectionTarget& target);

  private:
    std::unique_ptr<QSettings> store_;
};

}  // namespace korvade
