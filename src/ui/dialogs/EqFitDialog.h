#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "response/BandFit.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korvade {

// What a fit of an output's bands aims at and may do.
struct FitSettings {
    enum class Target { Flat, Tilted, File };
    Target target = Target::Flat;
    double tiltDbPerOctave = -1.0;
    double lowHz = 20.0;
    double highHz = 20000.0;
    response::FitLimits limits;
    std::uint8_t movable = 0x7F;  // bit b: band b+1 may change
};

// The fit of an output's bands to its measurement: the target (flat, tilted or from a file), the
// range, the limits and the bands that may move; Fit finds the bands and shows them with the
// difference before and after (the main window's graph shows the predicted curve they give); Apply
// sets them, Cancel leaves the output as it was. Window-modal, so the graph stays in sight.
class EqFitDialog : public QDialog {
    Q_OBJECT

  public:
    explicit EqFitDialog(QWidget* parent = nullptr);

    // Opens the dialog (returns at once) with these settings and no result yet.
    void Start(const QString& title, const FitSettings& settings, const QString& targetFileName);
    FitSettings Settings() const;
    void SetTargetFileName(const QString& name);
    // A target file was read: it becomes the target.
    void ChooseTargetFile(const QString& name);
    // The outcome of a fit (or why there is none); `canApply` offers Apply.
    void ShowResult(const QString& text, bool canApply);
    QString Result() const;

  signals:
    // The target or the range changed (the graph's target follows).
    void SettingsChanged();
    void TargetFileRequested();
    void FitRequested();
    void ApplyRequested();

  private:
    void ApplyLanguage();
    void SettingChanged();

    QLabel* title_;
    QRadioButton* flat_;
    QRadioButton* tilted_;
    QRadioButton* file_;
    QDoubleSpinBox* tilt_;
    QLineEdit* fileName_;
    QPushButton* chooseFile_;
    QSpinBox* low_;
    QSpinBox* high_;
    QDoubleSpinBox* boostLow_;
    QDoubleSpinBox* boostHigh_;
    QDoubleSpinBox* cut_;
    std::array<QCheckBox*, 7> bands_{};
    QPushButton* fit_;
    QPlainTextEdit* result_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QLabel* targetLabel_;
    QLabel* rangeLabel_;
    QLabel* boostLowLabel_;
    QLabel* boostHighLabel_;
    QLabel* cutLabel_;
    QLabel* bandsLabel_;
    bool starting_ = false;
};

}  // namespace korvade
