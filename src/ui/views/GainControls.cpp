/*
 * Keeps the gain, mute and polarity controls of eight channels in step, however many places show
 * them. Views register their controls with the Add methods; a user's edit then sends one
 * operation, updates the channel's controls and does the same for linked channels through the Show
 * methods. The Show methods cause no further edit, so FillFromRecord can use them too.
 */
#include "ui/views/GainControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "model/ParameterOperations.h"
#include "model/UnitState.h"
#include "model/ValueScales.h"
#include "ui/views/PanelSupport.h"
#include "ui/app/UiText.h"

namespace korvade {

GainControls::GainControls(UnitState& unit, ParameterOperations& operations, QObject* parent)
    : QObject(parent), unit_(unit), operations_(operations) {}

void GainControls::AddGain(int channel, QSlider* slider, QLineEdit* text) {
    // at() throws for a channel outside 0 to 7. The Show methods index without a check, since
    // their channels come from here, from the loop over eight or from the link group.
    Channel& place = channels_.at(static_cast<std::size_t>(channel));
    place.gains.push_back(slider);
    place.gainTexts.push_back(text);
    text->setText(QString::fromStdString(GainText(slider->value())));
    connect(slider, &QSlider::valueChanged, this, [this, channel](int position) { GainMoved(channel, position); });
}

void GainControls::AddMute(int channel, QPushButton* button) {
    channels_.at(static_cast<std::size_t>(channel)).mutes.push_back(button);
    // clicked comes from the user's click and not from setChecked, so ShowMute and ShowPhase need
    // no signal blocker.
    connect(button, &QPushButton::clicked, this, [this, channel](bool pressed) { MuteClicked(channel, pressed); });
}

void GainControls::AddPhase(int channel, QPushButton* button) {
    channels_.at(static_cast<std::size_t>(channel)).phases.push_back(button);
    button->setText(Text(button->isChecked() ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
    connect(button, &QPushButton::clicked, this, [this, channel](bool pressed) { PhaseClicked(channel, pressed); });
}

// The slider that was moved is set again along with the others, which changes nothing. Without the
// blocker each further slider of the channel would call GainMoved and send the gain again.
void GainControls::ShowGain(int channel, int position) {
    Channel& place = channels_[static_cast<std::size_t>(channel)];
    QString text = QString::fromStdString(GainText(position));
    for (QSlider* slider : place.gains) {
        const QSignalBlocker quiet(slider);  // shown, not moved by the user
        slider->setValue(position);
    }
    for (QLineEdit* field : place.gainTexts) field->setText(text);
}

void GainControls::ShowMute(int channel, bool pressed) {
    for (QPushButton* button : channels_[static_cast<std::size_t>(channel)].mutes) button->setChecked(pressed);
}

void GainControls::ShowPhase(int channel, bool pressed) {
    for (QPushButton* button : channels_[static_cast<std::size_t>(channel)].phases) {
        button->setChecked(pressed);
        button->setText(Text(pressed ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
    }
}

// The slider works in positions and the operation in codes, so the position is converted for
// sending while the controls, also those of linked channels, are set to the position itself.
void GainControls::GainMoved(int channel, int position) {
    operations_.SetGain(channel, static_cast<std::uint16_t>(CodeFromPosition(Param::Gain, position)));
    ShowGain(channel, position);
    MirrorToFollowers(unit_.record, channel, [&](int member) { ShowGain(member, position); });
}

void GainControls::MuteClicked(int channel, bool pressed) {
    operations_.SetMute(channel, pressed);
    ShowMute(channel, pressed);
    MirrorToFollowers(unit_.record, channel, [&](int member) { ShowMute(member, pressed); });
}

// Polarity is sent as 1 for a pressed button and 0 otherwise; FillFromRecord reads any value other
// than 0 as pressed.
void GainControls::PhaseClicked(int channel, bool pressed) {
    operations_.SetPolarity(channel, pressed ? 1 : 0);
    ShowPhase(channel, pressed);
    MirrorToFollowers(unit_.record, channel, [&](int member) { ShowPhase(member, pressed); });
}

void GainControls::FillFromRecord() {
    const PresetRecord& record = unit_.record;
    for (int channel = 0; channel < 8; ++channel) {
        ShowGain(channel, PositionFromCode(Param::Gain, record.Gain(channel)));
        ShowPhase(channel, record.Polarity(channel) != 0);
        ShowMute(channel, record.Mute(channel));
    }
}

// The polarity caption depends on the state, so it is chosen again from each button; the mute
// caption is the same in both states.
void GainControls::ApplyLanguage() {
    for (Channel& place : channels_) {
        for (QPushButton* button : place.phases)
            button->setText(Text(button->isChecked() ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
        for (QPushButton* button : place.mutes) button->setText(Text("SID_MUTE"));
    }
}

}  // namespace korvade
