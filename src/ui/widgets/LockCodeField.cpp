/*
 * A line edit for short codes whose validator filters and capitalises input.
 */
#include "ui/widgets/LockCodeField.h"

#include <QValidator>

namespace korvade {

namespace {

class LockCodeValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        // One character outside the range rejects the whole edit, including a paste.
        for (QChar c : input)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return Invalid;
        // The input is a reference, so "ab1" becomes "AB1" in the field itself.
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

LockCodeField::LockCodeField(CodeEcho echo, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kLockCodeLength);
    if (echo == CodeEcho::Masked) {
        setEchoMode(QLineEdit::Password);
        // 42 is the character code of "*".
        setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    setAlignment(Qt::AlignCenter);
    setValidator(new LockCodeValidator(this));
}

}  // namespace korvade
