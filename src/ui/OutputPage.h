#pragma once
#include "ui/ViewPanel.h"

class QLabel;
class QPushButton;
class QSlider;

namespace korvade {

class LProgressBar;
class ValueField;

// One output's own page: the response graph above; below it the output's gain slider and field,
// mute and polarity buttons, level meter and limit lamp. Page k belongs to output k; an output
// that follows another in a link group is edited on its leader's page, which then names it.
class OutputPage : public ViewPanel {
  public:
    OutputPage(PanelContext& context, int output, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    // Names output `output` (1..4) on this page: its own number, or a follower's.
    void ShowOutput(int output);
    int ShownOutput() const { return shownOutput_; }

    void ApplyLanguage() override;
    void ShowLevels(const LevelState& levels) override;
    void ResetMeters() override;

  private:
    QWidget* BuildGainColumn();

    int output_;  // 1..4
    int channel_;  // 4..7
    int shownOutput_;
    QLabel* lbFftChannel_ = nullptr;
    QLabel* lbFftParam_ = nullptr;
    QLabel* lbGainName_ = nullptr;
    QLabel* lbGain_ = nullptr;
    LProgressBar* level_ = nullptr;
    LProgressBar* limit_ = nullptr;
};

}  // namespace korvade
