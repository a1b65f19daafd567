#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace korvade {

// A modal question with OK and Cancel, Cancel being the default, opened without blocking the caller.
// The texts are looked up in the current language each time it is asked.
class QuestionDialog : public QDialog {
  protected:
    struct Names {
        QString dialog;
        QString question;
        QString ok = QStringLiteral("bOk");
        QString cancel = QStringLiteral("bCancel");
    };
    QuestionDialog(const Names& names, int minimumWidth, QWidget* parent, Qt::WindowFlags flags = {});

    // The texts are text keys, looked up in the current language.
    void Open(const char* titleKey, const char* questionKey, const char* okKey, const char* cancelKey);
    void Open(const QString& title, const QString& question, const QString& ok, const QString& cancel);
    // Opens the question; OK closes it and then runs `action`, Cancel only closes it.
    void OpenThen(std::function<void()> action, const char* titleKey, const char* questionKey, const char* okKey,
                  const char* cancelKey);
    void OpenThen(std::function<void()> action, const QString& title, const QString& question, const QString& ok,
                  const QString& cancel);
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

  private:
    QLabel* question_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    std::function<void()> action_;
    bool actionButtonsConnected_ = false;
};

}  // namespace korvade
