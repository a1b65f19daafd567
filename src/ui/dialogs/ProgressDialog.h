#pragma once
#include <QDialog>

#include "link/SessionObserver.h"

class QLabel;
class QProgressBar;

namespace korvade {

// The progress window of multi-step procedures: a status line and a bar. It stays on top, has no
// system buttons and follows the session's progress reports.
class ProgressDialog : public QDialog {
  public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Shows, updates or hides the window as the report says.
    void ShowProgress(const Progress& progress);

    QString Status() const;
    int Position() const;
    int Maximum() const;

  private:
    QLabel* statusLabel_;
    QProgressBar* progressBar_;
};

}  // namespace korvade
