#pragma once
#include <QLineEdit>

namespace korvade {

inline constexpr int kLockCodeLength = 4;

// How a code field shows what is typed: masked, every character as "*" (the code asked of
// whoever stands at a locked unit), or in clear (the installer's own code, about to be set).
enum class CodeEcho { Masked, Clear };

// The field of a lock or unlock code: at most four characters, centred. A code travels as one byte
// per character, so only printable ASCII is taken, and letters become capitals as they are typed.
class LockCodeField : public QLineEdit {
  public:
    LockCodeField(CodeEcho echo, QWidget* parent = nullptr);
};

}  // namespace korvade
