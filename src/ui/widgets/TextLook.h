#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace korvade {

// Bold text and coloured text set on the widget's font and palette. (A style sheet of its own does
// the same, but every widget that has one is polished through the style-sheet machinery, which was
// most of the cost of building a view.)
inline void SetBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// All foreground roles, as a sheet's "color" does (a radio button draws its dot in the Text role).
inline void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace korvade
