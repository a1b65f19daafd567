#pragma once
#include <QLineEdit>

namespace korvade {

// A field for a name the unit keeps as one byte per character (a channel's or a preset's): at most
// `length` characters, printable ASCII and Latin-1 only.
class NameField : public QLineEdit {
  public:
    NameField(int length, QWidget* parent = nullptr);

    // Shows a stored name without the blanks (and carriage returns) that pad it.
    void ShowStoredName(const QString& name);
};

}  // namespace korvade
