#pragma once
#include <QLineEdit>
#include <QValidator>

namespace korvade {

// A lock or unlock code travels as one byte per character: only printable ASCII is taken, and
// letters become capitals as they are typed.
class LockCodeValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        for (QChar c : input)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return Invalid;
        input = input.toUpper();
        return Acceptable;
    }
};

inline constexpr int kLockCodeLength = 4;

enum class CodeEcho { Masked, Clear };

// Makes `field` a code field: at most four characters, centred; masked, every character shows as
// "*" (the code asked of whoever stands at a locked unit), or in clear (the installer's own code,
// about to be set).
inline void MakeLockCodeField(QLineEdit* field, CodeEcho echo) {
    field->setMaxLength(kLockCodeLength);
    if (echo == CodeEcho::Masked) {
        field->setEchoMode(QLineEdit::Password);
        field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    field->setAlignment(Qt::AlignCenter);
    field->setValidator(new LockCodeValidator(field));
}



}  // namespace korvade
