/*
 * Edits who follows whom among eight channels, 0 to 3 being inputs and 4 to 7 outputs. Each row is
 * an exclusive button group whose checked id is the channel followed, so the grids themselves hold
 * the state and Follow just reads it back. User clicks and the dialog's own presses both pass
 * through RowChosen, which keeps followers from being followed. SetFromRecord loads the grids
 * without touching the changed mark; ShowLinks clears that mark and opens the window.
 */
#include "ui/dialogs/LinkDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/LinkGroup.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {
constexpr int kSide = 4;

QString ChannelCaption(int channel) { return QString::fromStdString(ChannelLabel(channel)); }

// rzbCLinkInA: InC follows InA; rzb3LinkOut1: Out3 follows Out1.
QString ButtonName(int row, int column) {
    if (row < kSide) {
        return QStringLiteral("rzb%1LinkIn%2").arg(QChar(u'A' + row)).arg(QChar(u'A' + column));
    }
    return QStringLiteral("rzb%1LinkOut%2").arg(row - kSide + 1).arg(column - kSide + 1);
}
}  // namespace

LinkDialog::LinkDialog(QWidget* parent)
    : QDialog(parent), setButton_(new QPushButton(this)), exitButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmLinkSel"));
    setModal(true);
    setButton_->setObjectName(QStringLiteral("bnSet"));
    exitButton_->setObjectName(QStringLiteral("bnExit"));
    setButton_->setDefault(true);
    // The grids are read and sent while the dialog is still open; it closes after directly
    // connected slots have run.
    connect(setButton_, &QPushButton::clicked, this, [this] {
        emit SetRequested(Follow());
        accept();
    });
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* grids = new QHBoxLayout;
    grids->addWidget(BuildGrid(0, true));
    grids->addWidget(BuildGrid(kSide, false));
    auto* buttons = ButtonRow({setButton_, exitButton_});
    // The button that is down in a row says whom the channel follows: it must stand out.
    setStyleSheet(QStringLiteral("QGroupBox QPushButton:checked { background: #2f6db5; color: white;"
                                 " border: 1px solid #1d4a80; border-radius: 3px; padding: 4px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addLayout(buttons);
}

QWidget* LinkDialog::BuildGrid(int first, bool inputs) {
    auto* box = new QGroupBox(this);
    box->setObjectName(inputs ? QStringLiteral("gbLinkIn") : QStringLiteral("gbLinkOut"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // Each column is a channel that others may follow.
    for (int j = 0; j < kSide; ++j) {
        auto* header = new QLabel(ChannelCaption(first + j), box);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, j + 1);
    }
    for (int k = 0; k < kSide; ++k) {
        int row = first + k;
        auto* label = new QLabel(ChannelCaption(row) + QStringLiteral(" :"), box);
        grid->addWidget(label, k + 1, 0);
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        rows_[static_cast<std::size_t>(row)] = group;
        // Only columns up to the row's own exist, hence the triangle: row 6 (k = 2) gets buttons
        // with ids 4, 5 and 6.
        for (int j = 0; j <= k; ++j) {
            auto* button = new QPushButton(ChannelCaption(row), box);
            button->setObjectName(ButtonName(row, first + j));
            button->setCheckable(true);
            button->setMinimumWidth(56);
            group->addButton(button, first + j);
            grid->addWidget(button, k + 1, j + 1);
        }
        // Checked directly rather than through Press, because RowChosen would look up later rows
        // whose groups do not exist yet.
        Button(row, row)->setChecked(true);
        // idClicked fires for user clicks but not for setChecked, so presses made by the dialog
        // leave changed_ alone.
        connect(group, &QButtonGroup::idClicked, this, [this, row](int column) {
            changed_ = true;
            RowChosen(row, column);
        });
    }
    return box;
}

// The column must be on the row's own side and not above the row; for any other id the group
// returns null.
QAbstractButton* LinkDialog::Button(int row, int column) const {
    return rows_[static_cast<std::size_t>(row)]->button(column);
}

// setChecked does not raise idClicked, so the follow-up has to be run by hand.
void LinkDialog::Press(int row, int column) {
    Button(row, column)->setChecked(true);
    RowChosen(row, column);
}

// Updates the later rows of the same side after a choice. Example: row 2 follows row 1, then row 1
// is set to follow 0. The buttons for 1 in rows 2 and 3 are disabled, and row 2 goes back to
// leading.
void LinkDialog::RowChosen(int row, int column) {
    int last = row < kSide ? kSide - 1 : 2 * kSide - 1;
    for (int later = row + 1; later <= last; ++later) {
        QAbstractButton* follows = Button(later, row);
        if (column == row) {
            follows->setEnabled(true);  // the row leads: later rows may follow it again
            continue;
        }
        // The row follows another now: no row may follow it.
        follows->setEnabled(false);
        // The nested call takes the leading branch, so the recursion ends there. A row's own
        // button is never disabled and is always there to fall back on.
        if (follows->isChecked()) Press(later, later);
    }
}

void LinkDialog::SetFromRecord(const PresetRecord& record) {
    for (int side = 0; side < 2; ++side) {
        int first = side * kSide;
        // Every row leads first, which re-enables all buttons and drops the previous links before
        // the masks are applied.
        for (int row = first; row < first + kSide; ++row) Press(row, row);
        for (int c = first; c < first + kSide; ++c) {
            std::uint16_t mask = record.LinkMask(c);
            for (int row = c; row < first + kSide; ++row) {
                // Bit n of a mask is the side's nth channel. With mask 0b0111 on channels 0, 1 and
                // 2, rows 1 and 2 follow 0; the mask of 1 then finds its button in row 2 disabled
                // and is skipped. If two leading channels claim a row, the higher one wins, being
                // applied last.
                if (row != c && (mask >> (row - first)) & 1 && Button(row, c)->isEnabled()) Press(row, c);
            }
        }
    }
}

// An exclusive group keeps one button down, so checkedId() gives a real channel. Ids count across
// both sides: row 5 following row 4 yields 4, not 0.
std::array<int, 8> LinkDialog::Follow() const {
    std::array<int, 8> follow{};
    for (int c = 0; c < 8; ++c) follow[static_cast<std::size_t>(c)] = rows_[static_cast<std::size_t>(c)]->checkedId();
    return follow;
}

void LinkDialog::ShowLinks() {
    setWindowTitle(Text("SID_LINK_TITLE"));
    setButton_->setText(Text("SID_SET"));
    // These names must match the ones BuildGrid sets, or findChild returns null and the call on it
    // fails.
    findChild<QGroupBox*>(QStringLiteral("gbLinkIn"))->setTitle(Text("SID_IN"));
    findChild<QGroupBox*>(QStringLiteral("gbLinkOut"))->setTitle(Text("SID_OUT"));
    exitButton_->setText(Text("SID_EXIT"));
    changed_ = false;
    open();
}

}  // namespace korvade
