#pragma once
#include <array>

#include "ui/views/ViewPanel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace korvade {

class ResponseGraph;
class SegmentMeter;

// The Gain view's parameter strips: per input a title (or the two source switches), the gain
// slider and field, mute and polarity buttons and the level meter; per output the same controls
// with a level meter and a limit lamp. Channels 0..3 are InA..InD, 4..7 Out1..Out4; every control
// carries its channel in the property "tag". The overview graph above them shows the outputs'
// responses.
class GainView : public ViewPanel {
  public:
    GainView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    void FillFromRecord() override;
    // An output that follows another has no overview button: its curve is its leader's.
    void FinishFill() override;
    void ApplyLanguage() override;
    void ShowLevels(const LevelState& levels) override;
    void ResetMeters() override;
    // Shows the source switches instead of the input titles, or the titles alone.
    void ShowSourceSwitches(bool shown);
    void Shown() override;
    ResponseGraph* Overview() const { return overview_; }

  private:
    struct Strip {
        QLabel* title = nullptr;
        QRadioButton* sourceA = nullptr;
        QRadioButton* sourceB = nullptr;
        SegmentMeter* level = nullptr;
        SegmentMeter* limit = nullptr;
    };

    QWidget* BuildStrip(int channel);

    std::array<Strip, 8> strips_;
    QLabel* inputTitle_ = nullptr;
    QLabel* outputTitle_ = nullptr;
    QLabel* overviewTitle_ = nullptr;
    ResponseGraph* overview_ = nullptr;
    std::array<QPushButton*, 4> overviewButtons_{};
};

}  // namespace korvade
