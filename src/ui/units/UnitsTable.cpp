#include "ui/units/UnitsTable.h"

#include <QHeaderView>

#include "ui/app/UiText.h"

namespace korvade {

namespace {
constexpr const char* kHeaderKeys[] = {"SID_UNITS_NAME",  "SID_UNITS_ADDRESS", "SID_UNITS_ID",
                                       "SID_UNITS_MODEL", "SID_UNITS_PRESET",  "SID_UNITS_STATE"};
// Room for "KORVADE V010 1.00", "U30 "Front fill    "" and an address or device path.
constexpr int kColumnWidths[] = {110, 130, 40, 140, 150};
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
    }
    item(row, State)->setToolTip(texts.hint);
}

}  // namespace korvade
