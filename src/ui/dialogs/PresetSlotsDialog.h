#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvade {

// The list of the unit's preset slots with the name each holds: U01..U30 for a store, F00 and
// U01..U30 for a recall. The names are those the unit reported while it was read, and those stored
// since; every name reads "Default Preset" until then. A click on a row chooses that slot.
class PresetSlotsDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Mode { Store, Recall };
    PresetSlotsDialog(Mode mode, QWidget* parent = nullptr);

    // Shows the list (window-modal, without blocking the caller) with its texts in the current
    // language.
    void ShowSlots();
    // The 14-character name of a slot's row (preset number 0..30); a slot without a row changes
    // nothing.
    void SetSlotName(int presetNumber, const QString& name14);
    QString SlotName(int presetNumber) const;
    // Every row back to "Default Preset".
    void ResetNames();
    Mode GetMode() const { return mode_; }

  signals:
    // A row was clicked: its preset number and its name as the row holds it.
    void SlotChosen(int presetNumber, const QString& name14);

  private:
    int RowOf(int presetNumber) const;
    int FirstNumber() const { return mode_ == Mode::Recall ? 0 : 1; }

    Mode mode_;
    QLabel* heading_;
    QTableWidget* list_;
    QPushButton* cancelButton_;
};

// "F00" for preset number 0, "U01".."U30" for 1..30.
QString SlotLabel(int presetNumber);
// The name every slot shows until the unit reports its own.
inline constexpr char kDefaultSlotName[] = "Default Preset";

}  // namespace korvade
