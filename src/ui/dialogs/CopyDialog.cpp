/*
 * Offers two rows, one for inputs and one for outputs, each with a source, a destination and a
 * copy button. The dialog changes no settings itself: a copy button emits CopyRequested with
 * channel numbers worked out from the list positions. The widgets are built once, and ShowCopy
 * sets the texts in the current language before it opens the window.
 */
#include "ui/dialogs/CopyDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {
QComboBox* ChannelBox(const char* name, const QStringList& items, int current, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

QPushButton* NamedButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
}  // namespace

CopyDialog::CopyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCopy"));
    setModal(true);
    // The order of both lists is the channel order, since the signals are made from list positions
    // and not from these names.
    const QStringList inputs{"InA", "InB", "InC", "InD"};
    const QStringList outputs{"Out1", "Out2", "Out3", "Out4"};
    // The boxes start on different channels, so the first offer is a real copy. The same channel
    // can still be picked in both, and the signal then carries two equal numbers.
    inSource_ = ChannelBox("cbInSource", inputs, 0, this);
    inDestination_ = ChannelBox("cbInDestination", inputs, 1, this);
    outSource_ = ChannelBox("cbOutSource", outputs, 0, this);
    outDestination_ = ChannelBox("cbOutDestination", outputs, 1, this);
    inCopy_ = NamedButton("bnInChCopy", this);
    outCopy_ = NamedButton("bnOutChCopy", this);
    exitButton_ = NamedButton("bnExit", this);
    connect(inCopy_, &QPushButton::clicked, this,
            [this] { emit CopyRequested(inSource_->currentIndex(), inDestination_->currentIndex()); });
    // Outputs come after the four inputs in the channel numbering: Out2 onto Out4 has positions 1
    // and 3 and is emitted as 5 and 7.
    connect(outCopy_, &QPushButton::clicked, this,
            [this] { emit CopyRequested(4 + outSource_->currentIndex(), 4 + outDestination_->currentIndex()); });
    // Copies are requested at once by their own buttons, so leaving has nothing to confirm or take
    // back.
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int row = 0;
    for (auto [source, destination, copy] :
         {std::tuple{inSource_, inDestination_, inCopy_}, std::tuple{outSource_, outDestination_, outCopy_}}) {
        grid->addWidget(source, row, 0);
        auto* arrow = new QLabel(QStringLiteral("=>"), this);
        arrow->setAlignment(Qt::AlignCenter);
        grid->addWidget(arrow, row, 1);
        grid->addWidget(destination, row, 2);
        grid->addWidget(copy, row, 3);
        ++row;
    }
    auto* buttons = ButtonRow({exitButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CopyDialog::ShowCopy() {
    setWindowTitle(Text("SID_COPY_TITLE"));
    inCopy_->setText(Text("SID_COPY"));
    outCopy_->setText(Text("SID_COPY"));
    exitButton_->setText(Text("SID_EXIT"));
    open();
}

}  // namespace korvade
