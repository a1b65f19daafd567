/*
 * Lists the preset slots in a two-column table and reports the chosen row by signal. Rows and
 * preset numbers differ by FirstNumber(), which is 0 for a recall and 1 for a store; RowOf and the
 * choose handler convert between them. The table items are the sole store of the names here: the
 * constructor creates them, SetSlotName writes them, and ShowSlots refreshes the other texts
 * without touching them.
 */
#include "ui/dialogs/PresetSlotsDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/PresetSlot.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {
constexpr int kLastSlot = 30;
constexpr int kNameColumn = 1;
constexpr int kNameLength = 14;
}  // namespace

QString SlotLabel(int presetNumber) { return QString::fromStdString(PresetSlotLabel(presetNumber)); }

// mode_ has to be initialised before list_, because FirstNumber() reads it to size the table: 31
// rows for a recall, 30 for a store.
PresetSlotsDialog::PresetSlotsDialog(Mode mode, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      heading_(new QLabel(this)),
      list_(new QTableWidget(kLastSlot + 1 - FirstNumber(), 2, this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(mode == Mode::Store ? QStringLiteral("fmStorePreset") : QStringLiteral("fmRecallPreset"));
    setModal(true);
    heading_->setObjectName(QStringLiteral("lPresetSelect"));
    QFont headingFont = heading_->font();
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    list_->setObjectName(QStringLiteral("vledPresetName"));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setMinimumSize(280, 380);
    for (int number = FirstNumber(); number <= kLastSlot; ++number) {
        auto* label = new QTableWidgetItem(SlotLabel(number));
        label->setTextAlignment(Qt::AlignCenter);
        list_->setItem(RowOf(number), 0, label);
        // Each row needs an item even while it has no text, since SetSlotName and SlotName use the
        // item without a null check. ResetNames below depends on this too.
        list_->setItem(RowOf(number), kNameColumn, new QTableWidgetItem);
    }
    ResetNames();
    // A click on a row, or Enter on the row chosen by keyboard.
    auto choose = [this](int row, int) {
        // Row 4 is preset 4 in a recall list but preset 5 in a store list. Choosing does not close
        // the list; that is left to the receiver of the signal.
        int number = row + FirstNumber();
        emit SlotChosen(number, SlotName(number));
    };
    connect(list_, &QTableWidget::cellClicked, this, choose);
    connect(list_, &QTableWidget::cellActivated, this, choose);
    cancelButton_->setObjectName(QStringLiteral("bnCancel"));
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = ButtonRow({cancelButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void PresetSlotsDialog::ShowSlots() {
    QString title = Text(mode_ == Mode::Store ? "SID_SAVE_PRESET" : "SID_RECALL_PRESET");
    setWindowTitle(title);
    heading_->setText(title);
    cancelButton_->setText(Text("SID_CANCEL"));
    list_->setHorizontalHeaderLabels({Text("SID_PST_NUM"), Text("SID_PST_NAME")});
    list_->clearSelection();
    // Clearing the selection alone keeps the current cell, and Enter could then choose the row
    // left from the last showing.
    list_->setCurrentCell(-1, -1);
    list_->scrollToTop();
    open();
}

// Gives -1 for preset 0 in a store list, which has no such row; callers check the range before
// they use the result.
int PresetSlotsDialog::RowOf(int presetNumber) const { return presetNumber - FirstNumber(); }

// The same report can go to both kinds of list, since a number without a row is ignored.
void PresetSlotsDialog::SetSlotName(int presetNumber, const QString& name14) {
    int row = RowOf(presetNumber);
    if (row < 0 || row >= list_->rowCount()) return;
    // Pads or cuts to exactly 14 characters, so SlotName returns names of full width.
    list_->item(row, kNameColumn)->setText(name14.leftJustified(kNameLength, QLatin1Char(' '), true));
}

// An empty result means that there is no such row, as a name in the table is always padded.
QString PresetSlotsDialog::SlotName(int presetNumber) const {
    int row = RowOf(presetNumber);
    if (row < 0 || row >= list_->rowCount()) return {};
    return list_->item(row, kNameColumn)->text();
}

// The default name is exactly 14 characters long, so it goes in without padding or cutting.
void PresetSlotsDialog::ResetNames() {
    for (int number = FirstNumber(); number <= kLastSlot; ++number)
        SetSlotName(number, QLatin1String(kDefaultSlotName));
}

}  // namespace korvade
