#pragma once
#include <QTableWidget>

namespace korvade {

// The Units window's table: one row per unit with its name, address, device id, model, active
// preset and state. Rows are chosen whole, one at a time; nothing in it is edited in place.
class UnitsTable : public QTableWidget {
  public:
    enum Column { Name, Address, Id, Model, Preset, State, ColumnCount };

    // One row's texts; `edited` marks the unit the editor edits (bold); `hint` is the state's tooltip.
    struct RowTexts {
        QString name, address, id, model, preset, state, hint;
        bool edited = false;
    };

    explicit UnitsTable(QWidget* parent = nullptr);

    void ApplyLanguage();
    void ShowRow(int row, const RowTexts& texts);
};

}  // namespace korvade
