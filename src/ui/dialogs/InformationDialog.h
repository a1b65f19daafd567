#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace korvade {

// The information box: one message and an OK button. Its caption and button take the current
// language each time it is shown.
class InformationDialog : public QDialog {
  public:
    explicit InformationDialog(QWidget* parent = nullptr);

    // Puts the text into the message line and shows the box modally (without blocking the caller).
    void ShowMessage(const QString& text);
    QString Message() const;

  private:
    QLabel* messageLabel_;
    QPushButton* okButton_;
};

}  // namespace korvade
