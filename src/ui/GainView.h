#pragma once
#include <QWidget>
#include <array>
#include <functional>

#include "link/SessionObserver.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace korvade {

class LProgressBar;
class LUnitControl;
class ParameterOperations;

// The parameter strips of the Gain view: per input a title (or the two source switches), the gain
// slider and field, mute and polarity buttons and the level meter; per output the same controls
// with a level meter and a limit lamp. Channels 0..3 are InA..InD, 4..7 Out1..Out4; every control
// carries its channel in the property "tag".
class GainView : public QWidget {
  public:
    GainView(LUnitControl& unit, ParameterOperations& operations, QWidget* parent = nullptr);

    // Shows the record in every strip; nothing is sent while doing so.
    void FillFromRecord();
    void ShowLevels(const LevelState& levels);
    void ResetMeters();
    // Shows the source switches instead of the input titles, or the titles alone.
    void ShowSourceSwitches(bool shown);
    void ApplyLanguage();

  private:
    struct Strip {
        QLabel* title = nullptr;
        QRadioButton* sourceA = nullptr;
        QRadioButton* sourceB = nullptr;
        QSlider* gain = nullptr;
        QLineEdit* gainText = nullptr;
        QPushButton* mute = nullptr;
        QPushButton* phase = nullptr;
        LProgressBar* level = nullptr;
        LProgressBar* limit = nullptr;
    };

    QWidget* BuildStrip(int channel);
    QWidget* BuildMeterColumn(int channel);
    void GainMoved(int channel, int position);
    void MuteClicked(int channel, bool pressed);
    void PhaseClicked(int channel, bool pressed);
    void ShowGain(int channel, int position);
    void ShowPhase(int channel, bool pressed);
    // Runs `apply` for every other member of the channel's link group with ControlsUpdating set.
    void ForFollowers(int channel, const std::function<void(int member)>& apply);

    LUnitControl& unit_;
    ParameterOperations& operations_;
    std::array<Strip, 8> strips_;
};

}  // namespace korvade
