#include "ui/TfmLockPassWord.h"

#include "link/Session.h"

namespace korvade {

TfmLockPassWord::TfmLockPassWord(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("fmLockPassWord"));
    session_.AddObserver(this);
}

TfmLockPassWord::~TfmLockPassWord() { session_.RemoveObserver(this); }

}  // namespace korvade
