/*
 * Arranges widgets the caller has created in a two-column grid and connects Cancel; what OK does
 * is left to the caller.
 */
#include "ui/dialogs/NameWindowLayout.h"
#include "ui/dialogs/ButtonRow.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace korvade {

void LayOutNameWindow(QDialog* window, QLabel* title, QLabel* caption, QWidget* field, QPushButton* ok,
                      QPushButton* cancel) {
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    // The window must not have a layout yet, as Qt does not replace an existing one.
    auto* layout = new QGridLayout(window);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(caption, 1, 0);
    layout->addWidget(field, 1, 1);
    auto* buttons = ButtonRow({ok, cancel});
    layout->addLayout(buttons, 2, 0, 1, 2);
}

}  // namespace korvade
