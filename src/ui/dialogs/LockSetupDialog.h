#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace korvade {

class LockCodeField;
class Session;

// Locks the unit with a code of up to four characters. The code shows in clear and is typed twice:
// OK (or Enter in the second field) is taken only when both fields hold the same settable code,
// then the code is sent and the editor goes off line a moment later. A typo would lock the unit
// with a code nobody knows. Cancel sends nothing. Off line there is no unit to lock: the user is
// told so.
class LockSetupDialog : public QDialog {
  public:
    // `offeredCode` fills the field each time the window opens.
    LockSetupDialog(Session& session, const QString& offeredCode, QWidget* parent = nullptr);

    // Shows the window (modal, without blocking the caller) with the offered code, selected.
    void ShowLock();

  private:
    void ApplyTexts();
    void UpdateOk();
    bool CodesAgree() const;
    void Confirm();

    Session& session_;
    QString offeredCode_;
    QLabel* codeLabel_;
    LockCodeField* codeField_;
    QLabel* againLabel_;
    LockCodeField* againField_;
    QPushButton* okButton_;
    QPushButton* exitButton_;
};

}  // namespace korvade
