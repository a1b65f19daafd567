#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvade {

// The report of an EQ file import: what each filter of the file asked for, what the output's band
// will hold and how far the two responses lie apart. Apply sets the bands; Cancel changes nothing.
// A file that cannot be taken shows why, and only Cancel.
class EqImportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit EqImportDialog(QWidget* parent = nullptr);

    // Shows the report (window-modal, returns at once); `canApply` offers the Apply button.
    void ShowReport(const QString& title, const QString& report, bool canApply);
    QString Report() const;

  signals:
    void ApplyRequested();

  private:
    QLabel* title_;
    QPlainTextEdit* report_;
    QPushButton* apply_;
    QPushButton* cancel_;
};

}  // namespace korvade
