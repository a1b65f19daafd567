/*
 * Builds a button row that has no parent yet: the caller adds it to its own layout, which then
 * owns it.
 */
#include "ui/dialogs/ButtonRow.h"

#include <QHBoxLayout>
#include <QWidget>

namespace korvade {

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

}  // namespace korvade
