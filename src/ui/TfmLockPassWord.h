#pragma once
#include <QDialog>

#include "link/SessionObserver.h"

namespace korvade {

class Session;

// The unlock window: asks for the code of a locked unit before its state is read.
class TfmLockPassWord : public QDialog, public SessionObserver {
  public:
    TfmLockPassWord(Session& session, QWidget* parent = nullptr);
    ~TfmLockPassWord() override;

  private:
    Session& session_;
};

}  // namespace korvade
