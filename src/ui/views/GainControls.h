#pragma once
#include <QObject>
#include <array>
#include <vector>

class QLineEdit;
class QPushButton;
class QSlider;

namespace korvade {

class UnitState;
class ParameterOperations;

// The gain, mute and polarity controls of every channel, wherever they stand: an output has them on
// its own page and in the Gain view. An edit in one place moves the channel's controls in every
// place and those of the channels that follow it in a link group, sends one command and starts no
// further edit.
class GainControls : public QObject {
  public:
    GainControls(UnitState& unit, ParameterOperations& operations, QObject* parent = nullptr);

    void AddGain(int channel, QSlider* slider, QLineEdit* text);
    void AddMute(int channel, QPushButton* button);
    void AddPhase(int channel, QPushButton* button);

    // Shows the record's gain, mute and polarity of every channel; sends nothing.
    void FillFromRecord();
    // The polarity captions in the current language.
    void ApplyLanguage();

  private:
    struct Channel {
        std::vector<QSlider*> gains;
        std::vector<QLineEdit*> gainTexts;
        std::vector<QPushButton*> mutes;
        std::vector<QPushButton*> phases;
    };

    void GainMoved(int channel, int position);
    void MuteClicked(int channel, bool pressed);
    void PhaseClicked(int channel, bool pressed);
    void ShowGain(int channel, int position);
    void ShowMute(int channel, bool pressed);
    void ShowPhase(int channel, bool pressed);

    UnitState& unit_;
    ParameterOperations& operations_;
    std::array<Channel, 8> channels_;
};

}  // namespace korvade
