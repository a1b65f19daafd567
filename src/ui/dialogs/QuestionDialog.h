#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace korvade {

// A modal question with OK and Cancel, Cancel being the default, opened without blocking the caller.
// The texts are looked up in the current language each time it is asked.
class QuestionDialog : public QDialog {
  protected:
    QuestionDialog(const QString& name, const QString& questionName, int minimumWidth, QWidget* parent);

    void Open(const char* titleKey, const char* questionKey, const char* okKey, const char* cancelKey);
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

  private:
    QLabel* question_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace korvade
