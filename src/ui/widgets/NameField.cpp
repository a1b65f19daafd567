/*
 * A line edit for names, limited in length and character set.
 */
#include "ui/widgets/NameField.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace korvade {

NameField::NameField(int length, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(length);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{20}-\\x{7E}\\x{A0}-\\x{FF}]*")), this));
}

void NameField::ShowStoredName(const QString& name) {
    // Trims only the end: "AB" followed by blanks shows as "AB", leading blanks stay, and a name
    // of blanks alone shows empty.
    QString shown = name;
    while (!shown.isEmpty() && (shown.back() == QLatin1Char(' ') || shown.back() == QLatin1Char('\r'))) shown.chop(1);
    setText(shown);
}

}  // namespace korvade
