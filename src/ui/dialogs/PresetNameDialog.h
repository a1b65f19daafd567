#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvade {

class NameField;

// The name of the slot chosen in a slot list. In store mode the name field is enabled, focused and
// fully selected for the name to store; in recall mode it only shows the slot's name. A name holds
// at most 14 printable characters of one byte each (ASCII and Latin-1).
class PresetNameDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PresetNameDialog(QWidget* parent = nullptr);

    // Shows the window (not modal) over `over` for the slot `presetNumber`, with `name` in the field
    // (trailing blanks and carriage returns removed).
    void Ask(QWidget* over, int presetNumber, const QString& name, bool storeMode);
    bool StoreMode() const { return storeMode_; }
    int PresetNumber() const { return presetNumber_; }

  signals:
    // OK or Enter in the name field: the slot and its name padded with blanks to 14 characters.
    void Confirmed(int presetNumber, const QByteArray& name14, bool storeMode);

  private:
    void Confirm();

    QLabel* nameTitle_;
    QLabel* slotLabel_;
    NameField* nameField_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    int presetNumber_ = 1;
    bool storeMode_ = true;
};

}  // namespace korvade
