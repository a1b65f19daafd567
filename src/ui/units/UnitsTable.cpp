#include "ui/units/UnitsTable.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "ui/app/UiText.h"

namespace korvade {

namespace {
constexpr const char* kHeaderKeys[] = {"SID_UNITS_NAME",  "SID_UNITS_ADDRESS", "SID_UNITS_ID",
                                       "SID_UNITS_MODEL", "SID_UNITS_PRESET",  "SID_UNITS_STATE"};
// The least room of each column but the state, which takes the rest; a column grows with its texts.
constexpr int kColumnWidths[] = {90, 110, 40, 150, 160};
// Room beside a cell's text.
constexpr int kCellPadding = 16;
}  // namespace

UnitsTable::UnitsTable(QWidget* parent) : QTableWidget(0, ColumnCount, parent) {
    setObjectName(QStringLiteral("tvUnits"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    for (int c = 0; c < State; ++c) setColumnWidth(c, kColumnWidths[c]);
    horizontalHeader()->setStretchLastSection(true);
    ApplyLanguage();
}

void UnitsTable::ApplyLanguage() {
    QStringList headers;
    for (const char* key : kHeaderKeys) headers << Text(key);
    setHorizontalHeaderLabels(headers);
}

void UnitsTable::ShowRow(int row, const RowTexts& texts) {
    if (row >= rowCount()) setRowCount(row + 1);
    const QString cells[] = {texts.name, texts.address, texts.id, texts.model, texts.preset, texts.state};
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem* cell = item(row, c);
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(row, c, cell);
        }
        cell->setText(cells[c]);
        QFont font = cell->font();
        font.setBold(texts.edited);
        cell->setFont(font);
        if (c == Id) cell->setTextAlignment(Qt::AlignCenter);
        // A column grows to show its longest text whole (never shrinks under the user's hand).
        if (c == State) continue;
        const int needed = QFontMetrics(font).horizontalAdvance(cells[c]) + kCellPadding;
        if (needed > columnWidth(c)) setColumnWidth(c, needed);
    }
    item(row, State)->setToolTip(texts.hint);
}

}  // namespace korvade
