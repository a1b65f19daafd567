/*
 * Builds the Gain view: an overview graph of the output responses with a button per output, and
 * below it eight strips with gain, meter, mute and polarity. The strips' gain, mute and polarity
 * controls are handed to the shared GainControls, which fills them and answers their edits; this
 * class itself handles the source switches, the overview buttons and the meters. FillFromRecord
 * sets the source switches, while FinishFill adapts the overview buttons to the link groups.
 * Levels arrive through ShowLevels and are cleared by ResetMeters.
 */
#include "ui/views/GainView.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "model/ValueScales.h"
#include "model/LinkGroup.h"
#include "ui/views/GainControls.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/OutputResponses.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/views/PanelSupport.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

namespace {

constexpr int kSliderHeight = 176;
constexpr int kStripWidth = 110;

const MeterColumn::Design kInputMeter{1, 2, 6, 9, 176, 0, false};
const MeterColumn::Design kOutputMeter{1, 3, 4, 8, 110, 11, false};
// The input scale has nine captions and the output scale eight, without -20; BuildStrip pairs each
// with the meter design of its side.
const QStringList kInputScale{"Clip", "+12", "+5", "+0", "-5", "-10", "-20", "-30", "-50"};
const QStringList kOutputScale{"Clip", "+12", "+5", "+0", "-5", "-10", "-30", "-50"};

}  // namespace

GainView::GainView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent) {
    auto* graphLayout = new QVBoxLayout(graphGroup);
    graphLayout->setContentsMargins(6, 4, 6, 6);
    auto* header = new QHBoxLayout;
    overviewTitle_ = Named(new QLabel, QStringLiteral("lbFftGainOut"));
    SetBold(overviewTitle_);
    header->addWidget(overviewTitle_);
    header->addStretch(1);
    // The overview of the outputs' responses: one button per output shows or hides its curve.
    for (int channel = 4; channel < 8; ++channel) {
        // Outputs are numbered from 1 for the user: channel 4 becomes Out1 and channel 7 Out4. The
        // tag keeps the channel itself.
        auto* button = new QPushButton(QStringLiteral("Out%1").arg(channel - 3));
        button->setObjectName(QStringLiteral("vrbShow%1Gain").arg(channel - 3));
        button->setProperty("tag", channel);
        button->setCheckable(true);
        // The shared responses object holds which curves are shown, so the button starts from its
        // state and not from a fixed one.
        button->setChecked(context_.responses.OverviewShown(channel));
        button->setFocusPolicy(Qt::NoFocus);
        // A factor of 160 divides the brightness by 1.6 for the captions of channels 5 and 6; 100
        // leaves the curve's colour as it is.
        QColor colour = OutputResponses::ColourOf(channel).darker(channel == 5 || channel == 6 ? 160 : 100);
        SetTextColour(button, colour);
        connect(button, &QPushButton::clicked, this,
                [this, channel](bool on) { context_.responses.SetOverviewShown(channel, on); });
        overviewButtons_[static_cast<std::size_t>(channel - 4)] = button;
        header->addWidget(button);
    }
    graphLayout->addLayout(header);
    overview_ = new ResponseGraph;
    overview_->setObjectName(QStringLiteral("fftDrawGainOut"));
    overview_->resize(1061, 255);
    overview_->setMinimumSize(600, 200);
    overview_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    overview_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The responses object is given the graph here, and this view later asks it to refresh the
    // overview instead of drawing any curve itself.
    context_.responses.SetOverviewGraph(overview_);
    graphLayout->addWidget(overview_, 1);

    QWidget* strips = CentredContent(paramGroup, QStringLiteral("plGainStrips"), QLatin1String(kControlsStyle));
    auto* grid = new QGridLayout(strips);
    // The strips need every pixel of the group's height: a meter squeezed below its design height
    // hides its lowest segment behind the gain field.
    grid->setContentsMargins(6, 0, 6, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    inputTitle_ = Named(new QLabel, QStringLiteral("lbGainInput"));
    outputTitle_ = Named(new QLabel, QStringLiteral("lbGainOutput"));
    for (QLabel* label : {inputTitle_, outputTitle_}) {
        label->setAlignment(Qt::AlignCenter);
        SetBold(label);
        SetTextColour(label, QColor(0x30, 0x40, 0x50));
    }
    grid->addWidget(inputTitle_, 0, 0, 1, 4);
    grid->addWidget(outputTitle_, 0, 5, 1, 4);
    // Column 4 stays empty as a gap between the sides. Channels 0 to 3 stand in columns 0 to 3 and
    // channels 4 to 7 in columns 5 to 8, under the titles that span those columns.
    grid->setColumnMinimumWidth(4, 16);
    for (int channel = 0; channel < 8; ++channel) grid->addWidget(BuildStrip(channel), 1, channel < 4 ? channel : channel + 1);
    // Only after all strips are built, since it uses the title and both switches of each input
    // strip.
    ShowSourceSwitches(false);
}

// Fills the channel's entry in strips_ while building. Input strips get the two source switches in
// addition, and the kind of meter also depends on the side.
QWidget* GainView::BuildStrip(int channel) {
    Strip& strip = strips_[static_cast<std::size_t>(channel)];
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("plGainStrip") + ChannelSuffix(channel));
    box->setFixedWidth(kStripWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(2);

    auto* head = new QHBoxLayout;
    head->setSpacing(2);
    strip.title = Tagged(new QLabel(ChannelSuffix(channel)), "lbGainBackup", channel);
    strip.title->setAlignment(Qt::AlignCenter);
    SetBold(strip.title);
    head->addWidget(strip.title, 1);
    if (channel < 4) {
        strip.sourceA = Tagged(new QRadioButton(ChannelSuffix(channel)), "rzrSwitchA", channel);
        strip.sourceB = Tagged(new QRadioButton(QLatin1Char('D') + ChannelSuffix(channel)), "rzrSwitchB", channel);
        auto* sources = new QButtonGroup(box);
        // The ids 0 and 1 are the source codes sent by the handler below. idClicked is not emitted
        // by setChecked, so FillFromRecord can set the switches without sending a source.
        sources->addButton(strip.sourceA, 0);
        sources->addButton(strip.sourceB, 1);
        connect(sources, &QButtonGroup::idClicked, this, [this, channel](int source) {
            context_.operations.SetSource(channel, static_cast<std::uint16_t>(source));
        });
        // The switches take the title's place and no more of its height: the strip has none to spare
        // (a taller row pushed the meter's lowest segment behind the gain field).
        for (QRadioButton* source : {strip.sourceA, strip.sourceB}) {
            source->setFixedHeight(strip.title->sizeHint().height());
            head->addWidget(source);
        }
    }
    column->addLayout(head);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(3);
    QSlider* gain = ChannelSlider("isGainBackup", channel, Param::Gain, kSliderHeight);
    middle->addWidget(gain);
    auto* meter = new MeterColumn(channel < 4 ? kInputMeter : kOutputMeter, channel < 4 ? kInputScale : kOutputScale);
    strip.level = Tagged(meter->Level(), "pbLevelBackup", channel);
    // strip.limit is set only if the meter has such a part. ResetMeters checks for this, but
    // ShowLevels writes the limit of output strips without a check, so the output design must
    // provide one.
    if (meter->Limit()) strip.limit = Tagged(meter->Limit(), "pbLimitBackup", channel);
    middle->addWidget(meter, 0, Qt::AlignTop);
    middle->addStretch(1);
    column->addLayout(middle);

    auto* gainText = Tagged(new ValueField(Param::Gain), "cvdGainBackup", channel);
    column->addWidget(gainText);
    // Writes the gain text at once from the slider's position and connects the slider, so both
    // must exist and the slider must have its range by now.
    context_.gains.AddGain(channel, gain, gainText);

    // Built without a caption; GainControls::ApplyLanguage sets it, whereas AddPhase gives the
    // polarity button its caption straight away.
    auto* mute = Tagged(new QPushButton, "rzbMuteBackup", channel);
    mute->setCheckable(true);
    column->addWidget(mute);
    context_.gains.AddMute(channel, mute);
    auto* phase = Tagged(new QPushButton, "rzbPhaseBackup", channel);
    phase->setCheckable(true);
    column->addWidget(phase);
    context_.gains.AddPhase(channel, phase);
    column->addStretch(1);
    return box;
}

// A channel whose link leader is another one counts as a follower: if channel 5 follows 4, the
// leader found is 4 and the button of 5 is hidden. Once the link is gone the button appears again,
// but unpressed if its curve was switched off here.
void GainView::FinishFill() {
    for (int channel = 4; channel < 8; ++channel) {
        QPushButton* button = overviewButtons_[static_cast<std::size_t>(channel - 4)];
        bool follower = LinkLeaderOf(context_.unit.record, channel) != channel;
        button->setVisible(!follower);
        if (follower && button->isChecked()) {
            button->setChecked(false);
            // setChecked does not emit clicked, so the handler of the button does not run and the
            // curve has to be switched off explicitly.
            context_.responses.SetOverviewShown(channel, false);
        }
    }
}

void GainView::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    for (int channel = 0; channel < 4; ++channel) {
        Strip& strip = strips_[static_cast<std::size_t>(channel)];
        // Kept in step even while hidden, so the switches are right once they are shown.
        (record.Source(channel) != 0 ? strip.sourceB : strip.sourceA)->setChecked(true);
    }
}

// Inputs go to strips 0 to 3 and outputs to strips 4 to 7, so output k is found at k + 4. The
// limit is a yes or no value and is shown as position 1 or 0.
void GainView::ShowLevels(const LevelState& levels) {
    for (std::size_t k = 0; k < 4; ++k) {
        strips_[k].level->SetPosition(levels.inputs[k]);
        strips_[k + 4].level->SetPosition(levels.outputs[k]);
        strips_[k + 4].limit->SetPosition(levels.limit[k] ? 1 : 0);
    }
}

void GainView::ResetMeters() {
    for (Strip& strip : strips_) {
        strip.level->SetPosition(0);
        if (strip.limit) strip.limit->SetPosition(0);
    }
}

// Title and switches share one place in the strip's head, so exactly one of the two is made
// visible.
void GainView::ShowSourceSwitches(bool shown) {
    for (int channel = 0; channel < 4; ++channel) {
        Strip& strip = strips_[static_cast<std::size_t>(channel)];
        strip.title->setVisible(!shown);
        strip.sourceA->setVisible(shown);
        strip.sourceB->setVisible(shown);
    }
}

// Has the responses object bring the overview up to date each time the view comes up.
void GainView::Shown() { context_.responses.RefreshOverview(); }

// Sets the three headings only; the captions of the mute and polarity buttons are renewed by
// GainControls, with which they are registered.
void GainView::ApplyLanguage() {
    inputTitle_->setText(Text("SID_IN"));
    outputTitle_->setText(Text("SID_OUT"));
    overviewTitle_->setText(Text("SID_OUT"));
}

}  // namespace korvade
