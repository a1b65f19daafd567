/*
 * Builds eight channel strips and keeps the widgets, the unit's record and the linked channels in
 * step. A change by the user arrives through a slider or button signal, goes to operations_ and is
 * then copied to the widgets of the linked channels. The opposite path, FillFromRecord, reads the
 * record back into the widgets. Both paths raise operations_.ControlsUpdating while they set
 * widgets, so that a slider moved by code is not taken for a user's change. Strips 0..3 own the
 * source switches and strips 4..7 the limit lamp; those pointers stay null in the other half.
 */
#include "ui/GainView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/LUnitControl.h"
#include "model/LinkGroup.h"
#include "model/ParameterOperations.h"
#include "model/ValueScales.h"
#include "ui/LProgressBar.h"
#include "ui/UiText.h"

namespace korvade {

namespace {

// Slider positions, not the codes kept in the record: CodeFromPosition and PositionFromCode
// convert between the two.
constexpr int kGainMinimum = -280;
constexpr int kGainMaximum = 120;
constexpr int kGainPageStep = 6;
constexpr int kSliderHeight = 176;
constexpr int kMeterWidth = 14;
constexpr int kInputMeterHeight = 176;
constexpr int kOutputMeterHeight = 110;
constexpr int kLimitLampHeight = 11;
constexpr int kStripWidth = 110;

constexpr const char* kInputScale[] = {"Clip", "+12", "+5", "+0", "-5", "-10", "-20", "-30", "-50"};
constexpr const char* kOutputScale[] = {"Clip", "+12", "+5", "+0", "-5", "-10", "-30", "-50"};

QString Suffix(int channel) { return QString::fromStdString(ChannelLabel(channel)); }

// Returns the widget with its own type, so a call can wrap a new expression and still be assigned
// to a typed member.
template <typename T>
T* Tagged(T* widget, const char* role, int channel) {
    widget->setObjectName(QLatin1String(role) + Suffix(channel));
    widget->setProperty("tag", channel);
    return widget;
}

// Scale texts beside a meter, each centred on its segment.
QWidget* ScaleLabels(const char* const* texts, int count, int height) {
    auto* scale = new QWidget;
    scale->setFixedSize(28, height);
    // Integer division drops the remainder: 176 / 9 gives 19, so nine labels cover 171 pixels and
    // the last 5 stay empty.
    int segment = height / count;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(QLatin1String(texts[i]), scale);
        label->setObjectName(QStringLiteral("lbScale"));
        // Centres a 12 pixel label in its segment: with segments of 19 pixels, label 2 starts at
        // 38 + 9 - 6 = 41.
        label->setGeometry(0, segment * i + segment / 2 - 6, 28, 12);
    }
    return scale;
}

}  // namespace

GainView::GainView(LUnitControl& unit, ParameterOperations& operations, QWidget* parent)
    : QWidget(parent), unit_(unit), operations_(operations) {
    setObjectName(QStringLiteral("plGainStrips"));
    setStyleSheet(
        QStringLiteral("QLabel#lbScale { font-size: 8px; color: #404850; }"
                       "QLineEdit { background: #f4f6f8; }"
                       "QPushButton:checked { background: #f0c040; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    for (int channel = 0; channel < 8; ++channel) {
        if (channel == 4) layout->addSpacing(16);
        layout->addWidget(BuildStrip(channel));
    }
    layout->addStretch(1);
    // Runs after the loop because this call and ApplyLanguage dereference the strips' widgets
    // without a null check.
    ShowSourceSwitches(false);
    ApplyLanguage();
}

// Stores the widgets in strips_[channel] as it creates them and returns the box without a parent;
// the layout that takes the box gives it its owner.
QWidget* GainView::BuildStrip(int channel) {
    Strip& strip = strips_[static_cast<std::size_t>(channel)];
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("plGainStrip") + Suffix(channel));
    box->setFixedWidth(kStripWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(3);

    auto* head = new QHBoxLayout;
    head->setSpacing(2);
    strip.title = Tagged(new QLabel(Suffix(channel)), "lbGainBackup", channel);
    strip.title->setAlignment(Qt::AlignCenter);
    strip.title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(strip.title, 1);
    if (channel < 4) {
        strip.sourceA = Tagged(new QRadioButton(Suffix(channel)), "rzrSwitchA", channel);
        strip.sourceB = Tagged(new QRadioButton(QLatin1Char('D') + Suffix(channel)), "rzrSwitchB", channel);
        // The ids 0 and 1 are the very numbers passed to SetSource. idClicked reports clicks only,
        // so the setChecked calls in FillFromRecord send nothing.
        auto* sources = new QButtonGroup(box);
        sources->addButton(strip.sourceA, 0);
        sources->addButton(strip.sourceB, 1);
        connect(sources, &QButtonGroup::idClicked, this,
                [this, channel](int source) { operations_.SetSource(channel, static_cast<std::uint16_t>(source)); });
        head->addWidget(strip.sourceA);
        head->addWidget(strip.sourceB);
    }
    column->addLayout(head);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(3);
    strip.gain = Tagged(new QSlider(Qt::Vertical), "isGainBackup", channel);
    strip.gain->setRange(kGainMinimum, kGainMaximum);
    strip.gain->setPageStep(kGainPageStep);
    strip.gain->setFixedHeight(kSliderHeight);
    // valueChanged also fires when code calls setValue, which is why GainMoved has to test
    // ControlsUpdating. The buttons below use clicked, which setChecked does not emit.
    connect(strip.gain, &QSlider::valueChanged, this, [this, channel](int position) { GainMoved(channel, position); });
    middle->addWidget(strip.gain);
    middle->addWidget(BuildMeterColumn(channel), 0, Qt::AlignTop);
    middle->addStretch(1);
    column->addLayout(middle);

    strip.gainText = Tagged(new QLineEdit, "cvdGainBackup", channel);
    strip.gainText->setReadOnly(true);
    strip.gainText->setAlignment(Qt::AlignCenter);
    strip.gainText->setFocusPolicy(Qt::NoFocus);
    column->addWidget(strip.gainText);

    strip.mute = Tagged(new QPushButton, "rzbMuteBackup", channel);
    strip.mute->setCheckable(true);
    connect(strip.mute, &QPushButton::clicked, this, [this, channel](bool pressed) { MuteClicked(channel, pressed); });
    column->addWidget(strip.mute);
    strip.phase = Tagged(new QPushButton, "rzbPhaseBackup", channel);
    strip.phase->setCheckable(true);
    connect(strip.phase, &QPushButton::clicked, this,
            [this, channel](bool pressed) { PhaseClicked(channel, pressed); });
    column->addWidget(strip.phase);
    column->addStretch(1);
    // The slider still stands at its initial 0, so field and slider agree from the start. The call
    // needs gainText to exist already.
    ShowGain(channel, 0);
    return box;
}

QWidget* GainView::BuildMeterColumn(int channel) {
    Strip& strip = strips_[static_cast<std::size_t>(channel)];
    auto* meters = new QWidget;
    auto* row = new QHBoxLayout(meters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* bars = new QVBoxLayout;
    bars->setSpacing(4);
    strip.level = Tagged(new LProgressBar, "pbLevelBackup", channel);
    if (channel < 4) {
        // The bands add up to the maximum, 1 + 2 + 6 = 9, which is also the number of input scale
        // texts. Change the three together.
        strip.level->SetBands(1, 2, 6);
        strip.level->SetMax(9);
        strip.level->setFixedSize(kMeterWidth, kInputMeterHeight);
        bars->addWidget(strip.level);
        row->addLayout(bars);
        row->addWidget(ScaleLabels(kInputScale, 9, kInputMeterHeight), 0, Qt::AlignTop);
        return meters;
    }
    strip.limit = Tagged(new LProgressBar, "pbLimitBackup", channel);
    strip.limit->SetBands(0, 1, 0);
    strip.limit->SetMax(1);
    strip.limit->SetColors(1, QColor(155, 78, 0), QColor(255, 163, 70));
    strip.limit->setFixedSize(kMeterWidth, kLimitLampHeight);
    // Again bands, maximum and scale texts agree: 1 + 3 + 4 = 8.
    strip.level->SetBands(1, 3, 4);
    strip.level->SetMax(8);
    strip.level->setFixedSize(kMeterWidth, kOutputMeterHeight);
    bars->addWidget(strip.limit);
    bars->addWidget(strip.level);
    bars->addStretch(1);
    row->addLayout(bars);
    auto* scales = new QVBoxLayout;
    // Spacing and label height repeat those of the bars, so the output scale starts 11 + 4 = 15
    // pixels down, level with the top of the level bar.
    scales->setSpacing(4);
    auto* limitText = new QLabel(QStringLiteral("Limit"));
    limitText->setObjectName(QStringLiteral("lbScale"));
    limitText->setFixedSize(28, kLimitLampHeight);
    scales->addWidget(limitText);
    scales->addWidget(ScaleLabels(kOutputScale, 8, kOutputMeterHeight));
    scales->addStretch(1);
    row->addLayout(scales);
    return meters;
}

void GainView::ShowGain(int channel, int position) {
    strips_[static_cast<std::size_t>(channel)].gainText->setText(QString::fromStdString(GainText(position)));
}

void GainView::ShowPhase(int channel, bool pressed) {
    // Check state and caption are set together here, because setChecked alone would leave the old
    // caption standing.
    QPushButton* phase = strips_[static_cast<std::size_t>(channel)].phase;
    phase->setChecked(pressed);
    phase->setText(Text(pressed ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
}

void GainView::ForFollowers(int channel, const std::function<void(int member)>& apply) {
    // The earlier value is restored rather than cleared, so a call made inside another update does
    // not end the outer one's protection.
    bool wasUpdating = operations_.ControlsUpdating;
    operations_.ControlsUpdating = true;
    for (int member : LinkGroupOf(unit_.record, channel)) {
        // The channel itself already shows the new value, and the range test keeps a member
        // outside 0..7 from indexing past strips_.
        if (member != channel && member >= 0 && member < 8) apply(member);
    }
    operations_.ControlsUpdating = wasUpdating;
}

void GainView::GainMoved(int channel, int position) {
    // Stops the echo of setValue. If channel 0 moves and 1 is linked, setting slider 1 calls this
    // method for channel 1, which returns here instead of sending again.
    if (operations_.ControlsUpdating) return;
    ShowGain(channel, position);
    operations_.SetGain(channel, static_cast<std::uint16_t>(CodeFromPosition(Param::Gain, position)));
    ForFollowers(channel, [this, position](int member) {
        strips_[static_cast<std::size_t>(member)].gain->setValue(position);
        // The follower's own GainMoved has returned early, so its text must be set explicitly.
        ShowGain(member, position);
    });
}

void GainView::MuteClicked(int channel, bool pressed) {
    // A checkable button has already toggled itself when clicked arrives, so only the followers
    // need setChecked.
    operations_.SetMute(channel, pressed);
    ForFollowers(channel,
                 [this, pressed](int member) { strips_[static_cast<std::size_t>(member)].mute->setChecked(pressed); });
}

void GainView::PhaseClicked(int channel, bool pressed) {
    // The click has changed the check state but not the caption, which ShowPhase brings into line.
    ShowPhase(channel, pressed);
    operations_.SetPolarity(channel, pressed ? 1 : 0);
    ForFollowers(channel, [this, pressed](int member) { ShowPhase(member, pressed); });
}

void GainView::FillFromRecord() {
    bool wasUpdating = operations_.ControlsUpdating;
    operations_.ControlsUpdating = true;
    const PresetRecord& record = unit_.record;
    for (int channel = 0; channel < 8; ++channel) {
        Strip& strip = strips_[static_cast<std::size_t>(channel)];
        if (channel < 4) {
            // Kept in step even while hidden, so the switches are right once they are shown.
            (record.Source(channel) != 0 ? strip.sourceB : strip.sourceA)->setChecked(true);
        }
        strip.gain->setValue(PositionFromCode(Param::Gain, record.Gain(channel)));
        // Reads the position back from the slider, because setValue clamps to the range: a
        // position of 130 would be shown as 120 in both slider and field.
        ShowGain(channel, strip.gain->value());
        ShowPhase(channel, record.Polarity(channel) != 0);
        strip.mute->setChecked(record.Mute(channel));
    }
    operations_.ControlsUpdating = wasUpdating;
}

void GainView::ShowLevels(const LevelState& levels) {
    for (std::size_t k = 0; k < 4; ++k) {
        // One index serves both halves: element k of inputs belongs to strip k, element k of
        // outputs and limit to strip k + 4.
        strips_[k].level->SetPosition(levels.inputs[k]);
        strips_[k + 4].level->SetPosition(levels.outputs[k]);
        strips_[k + 4].limit->SetPosition(levels.limit[k] ? 1 : 0);
    }
}

void GainView::ResetMeters() {
    for (Strip& strip : strips_) {
        strip.level->SetPosition(0);
        // Input strips have no limit lamp, so the pointer is null for channels 0..3.
        if (strip.limit) strip.limit->SetPosition(0);
    }
}

void GainView::ShowSourceSwitches(bool shown) {
    // Stops at the inputs, as the outputs have no switches and keep their titles.
    for (int channel = 0; channel < 4; ++channel) {
        Strip& strip = strips_[static_cast<std::size_t>(channel)];
        strip.title->setVisible(!shown);
        strip.sourceA->setVisible(shown);
        strip.sourceB->setVisible(shown);
    }
}

void GainView::ApplyLanguage() {
    for (std::size_t channel = 0; channel < strips_.size(); ++channel) {
        strips_[channel].mute->setText(Text("SID_MUTE"));
        // The caption follows the button's present state, so a change of language does not alter
        // the polarity shown.
        strips_[channel].phase->setText(Text(strips_[channel].phase->isChecked() ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
    }
}

}  // namespace korvade
