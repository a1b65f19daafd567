#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace korvade {

// Copies every processing setting of one input onto another, or of one output onto another. The
// dialog stays open after a copy.
class CopyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CopyDialog(QWidget* parent = nullptr);

    // Shows the dialog (modal, without blocking the caller) with its texts in the current language.
    void ShowCopy();

  signals:
    // A copy button: source and destination channels (0..3 inputs, 4..7 outputs).
    void CopyRequested(int source, int destination);

  private:
    QComboBox* inSource_;
    QComboBox* inDestination_;
    QComboBox* outSource_;
    QComboBox* outDestination_;
    QPushButton* inCopy_;
    QPushButton* outCopy_;
    QPushButton* exitButton_;
};

}  // namespace korvade
