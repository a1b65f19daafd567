/*
 * Shows the command catalogue as a read-only table, one row for each entry. The rows are filled
 * once, in the constructor, while ShowTable renews the title and the column headers in the current
 * language and brings the window to the front. The window is not modal, so the editor stays usable
 * beside it.
 */
#include "ui/dialogs/CommandTableDialog.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "protocol/CommandCatalog.h"
#include "ui/app/UiText.h"

namespace korvade {

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CommandTableDialog::CommandTableDialog(QWidget* parent) : QDialog(parent), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("fmRs232Code"));
    setModal(false);
    table_->setObjectName(QStringLiteral("tbCommandCodes"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    const std::span<const CatalogEntry> catalog = CommandCatalog();
    table_->setColumnCount(5);
    table_->setRowCount(static_cast<int>(catalog.size()));
    int row = 0;
    for (const CatalogEntry& entry : catalog) {
        // The order of the cells must match the header labels in ApplyTexts. The code is given in
        // both bases, so 26 reads "0x1A (26)", and an entry without an answer gets a dash in place
        // of a blank cell.
        const QString cells[] = {
            QStringLiteral("0x%1 (%2)").arg(QString::asprintf("%02X", entry.code)).arg(entry.code),
            entry.direction == CatalogEntry::Direction::ToUnit ? QStringLiteral("PC \u2192 unit") : QStringLiteral("unit \u2192 PC"),
            FromView(entry.name), FromView(entry.payload), entry.answer.empty() ? QStringLiteral("\u2014") : FromView(entry.answer)};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The table takes ownership of the item.
            table_->setItem(row, column, item);
        }
        ++row;
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    ApplyTexts();
    // Comes after ApplyTexts because the width of a column also depends on its header text.
    table_->resizeColumnsToContents();
    resize(980, 560);
}

void CommandTableDialog::ApplyTexts() {
    setWindowTitle(Text("SID_RS232_CODE"));
    table_->setHorizontalHeaderLabels({Text("SID_CODES_CODE"), Text("SID_CODES_DIRECTION"),
                                       Text("SID_CODES_COMMAND"), Text("SID_CODES_PAYLOAD"),
                                       Text("SID_CODES_REPLY_AWAITED_ANSWERS")});
}

void CommandTableDialog::ShowTable() {
    ApplyTexts();
    // Showing a window that is already up changes nothing, so it is also raised and activated in
    // case it lies behind another one.
    show();
    raise();
    activateWindow();
}

}  // namespace korvade
