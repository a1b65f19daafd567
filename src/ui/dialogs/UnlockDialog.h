#pragma once
#include <QDialog>

#include "link/SessionObserver.h"

class QLabel;
class QPushButton;

namespace korvade {

class LockCodeField;
class Session;

// The unlock window: asks for the code of a locked unit before its state is read. It opens when
// the session reports a locked unit, passes the code on, lets the user try again after a wrong
// code and closes when the unit accepts the code. Cancel gives the unit up and goes off line.
// Shown window-modal without blocking the caller, so the session keeps running while it is up.
class UnlockDialog : public QDialog, public SessionObserver {
  public:
    UnlockDialog(Session& session, QWidget* parent = nullptr);
    ~UnlockDialog() override;

    // OK (or Enter in the code field): submits the field's code.
    void Submit();

    // SessionObserver
    void UnlockNeeded() override;
    void UnlockRefused() override;
    void UnlockFinished(bool accepted) override;
    void LinkStateChanged(LinkState state) override;

    // Cancel, Escape or closing the window: gives the locked unit up.
    void reject() override;

  private:
    void ApplyTexts();
    void OfferDefaultCode();

    Session& session_;
    QLabel* codeLabel_;
    LockCodeField* codeField_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace korvade
