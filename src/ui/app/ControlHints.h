#pragma once
#include <QString>

class QWidget;

namespace korvade {

// The tooltip of a control of the main window, found by its name: what it sets (and for which
// channel), its range and the keys and mouse actions it takes, in the current language. Empty for a
// name that has none (labels, frames, and the output view buttons, whose hint is their channel's name).
QString ControlHint(const QString& objectName);

// Gives every named control under `root` its tooltip; run again when the language changes.
void ApplyControlHints(QWidget* root);

}  // namespace korvade
