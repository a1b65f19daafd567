#pragma once
#include <QDialog>

class QLabel;

namespace korvade {

// The about box: product name, version and release year.
class AboutDialog : public QDialog {
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Shows the box in the current language (modal, without blocking the caller).
    void ShowAbout();
};

}  // namespace korvade
