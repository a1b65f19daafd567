#pragma once
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace korvade {

class Session;

// The test signal the unit plays instead of its analog inputs: analog input, pink noise, white
// noise or a sine at one of 31 third-octave frequencies. Every choice goes to the unit at once;
// while the controls are being filled from the record a choice only changes the window.
class TestSignalDialog : public QDialog {
  public:
    explicit TestSignalDialog(Session& session, QWidget* parent = nullptr);

    // Shows the window (modal, without blocking the caller) with the record's choice.
    void ShowSignal();
    // Selects the record's signal and, for the sine, its frequency.
    void FillFromRecord();

  private:
    void ApplyTexts();
    void ModeClicked(int mode);
    void FrequencyChosen(int index);

    Session& session_;
    QButtonGroup* modes_;
    QRadioButton* analogIn_;
    QRadioButton* pinkNoise_;
    QRadioButton* whiteNoise_;
    QRadioButton* sineWave_;
    QComboBox* frequency_;
    QPushButton* exitButton_;
};

}  // namespace korvade
