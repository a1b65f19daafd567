/*
 * Builds the page of one output inside two given widgets: a heading and graph frame in one, a
 * filter area and gain column in the other. The gain slider, value field, mute and phase buttons
 * are registered with context_.gains, and the page connects no signals of its own. The meters are
 * fed directly through ShowLevels and ResetMeters. output_ fixes the channel and the meter slot,
 * while ShowOutput changes only the name on display.
 */
#include "ui/OutputPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/ValueScales.h"
#include "ui/GainControls.h"
#include "ui/LProgressBar.h"
#include "ui/MeterColumn.h"
#include "ui/PanelSupport.h"
#include "ui/UiText.h"
#include "ui/ValueField.h"

namespace korvade {

namespace {

constexpr int kSliderHeight = 200;
// The first three numbers add up to the fourth, 1 + 3 + 4 = 8, which also matches the number of
// texts in kOutputScale.
const MeterColumn::Design kOutputMeter{1, 3, 4, 8, 179, 22, false};
const QStringList kOutputScale{"Clip", "+12dB", "+5dB", "+0dB", "-5dB", "-10dB", "-20dB", "-50dB"};

QString OutputName(int output) { return QStringLiteral("Out%1").arg(output); }

}  // namespace

// Outputs count from 1 and follow four inputs in the channel numbering, so output 1 is channel 4
// and output 4 channel 7. Both groups must arrive without a layout, as Qt does not install a
// second one on a widget.
OutputPage::OutputPage(PanelContext& context, int output, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent), output_(output), channel_(3 + output), shownOutput_(output) {
    QString suffix = OutputName(output);

    auto* graphLayout = new QVBoxLayout(graphGroup);
    graphLayout->setContentsMargins(6, 4, 6, 6);
    graphLayout->setSpacing(4);
    auto* head = new QHBoxLayout;
    lbFftChannel_ = NamedLabel(QStringLiteral("lbFftChannel") + suffix, suffix);
    lbFftChannel_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    lbFftParam_ = NamedLabel(QStringLiteral("lbFftParam") + suffix);
    head->addWidget(lbFftChannel_);
    head->addSpacing(16);
    head->addWidget(lbFftParam_, 1);
    graphLayout->addLayout(head);
    // The response graph of this output takes the rest of the group.
    auto* graphArea = new QFrame;
    graphArea->setObjectName(QStringLiteral("plFft") + suffix);
    graphArea->setFrameShape(QFrame::StyledPanel);
    graphArea->setStyleSheet(QStringLiteral("QFrame { background: #101418; }"));
    graphLayout->addWidget(graphArea, 1);

    auto* paramLayout = new QHBoxLayout(paramGroup);
    paramLayout->setContentsMargins(6, 4, 6, 4);
    // The output's EQ and crossover controls stand left of the gain column.
    auto* filters = new QWidget;
    filters->setObjectName(QStringLiteral("plFilters") + suffix);
    // The stretch gives all spare width to the filters, so the gain column keeps its natural size.
    paramLayout->addWidget(filters, 1);
    paramLayout->addWidget(BuildGainColumn());
}

// Returns the box without a parent; adding it to the parameter layout gives it its owner.
QWidget* OutputPage::BuildGainColumn() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("plGain") + OutputName(output_));
    box->setFrameShape(QFrame::StyledPanel);
    box->setStyleSheet(QStringLiteral("QPushButton:checked { background: #f0c040; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    auto* titles = new QHBoxLayout;
    lbGainName_ = NamedLabel(QStringLiteral("lbGainName") + OutputName(output_), OutputName(output_));
    lbGainName_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Stays empty until ApplyLanguage sets its text.
    lbGain_ = Tagged(new QLabel, "lbGain", channel_);
    titles->addWidget(lbGainName_);
    titles->addStretch(1);
    titles->addWidget(lbGain_);
    column->addLayout(titles);

    auto* middle = new QHBoxLayout;
    auto* gain = Tagged(new QSlider(Qt::Vertical), "isGain", channel_);
    SliderRange range = RangeOf(Param::Gain);
    gain->setRange(range.minimum, range.maximum);
    gain->setPageStep(range.pageStep);
    gain->setFixedHeight(kSliderHeight);
    middle->addWidget(gain);
    auto* meter = new MeterColumn(kOutputMeter, kOutputScale);
    // The bars are created by the meter column; the page keeps pointers to them for ShowLevels and
    // ResetMeters.
    level_ = Tagged(meter->Level(), "pbLevel", channel_);
    limit_ = Tagged(meter->Limit(), "pbLimit", channel_);
    middle->addSpacing(8);
    middle->addWidget(meter, 0, Qt::AlignTop);
    middle->addStretch(1);
    column->addLayout(middle);

    auto* buttons = new QVBoxLayout;
    auto* gainText = Tagged(new ValueField(Param::Gain), "cvdGain", channel_);
    gainText->setFixedWidth(80);
    auto* mute = Tagged(new QPushButton, "rzbMute", channel_);
    mute->setCheckable(true);
    auto* phase = Tagged(new QPushButton, "rzbPhase", channel_);
    phase->setCheckable(true);
    auto* row = new QHBoxLayout;
    row->addWidget(gainText);
    row->addWidget(mute);
    row->addWidget(phase);
    buttons->addLayout(row);
    column->addLayout(buttons);
    // Registered under the channel number 4..7, not the output number.
    context_.gains.AddGain(channel_, gain, gainText);
    context_.gains.AddMute(channel_, mute);
    context_.gains.AddPhase(channel_, phase);
    return box;
}

void OutputPage::ShowOutput(int output) {
    // Only the two name labels change. Object names, registered controls and meters stay with
    // output_.
    shownOutput_ = output;
    lbFftChannel_->setText(OutputName(output));
    lbGainName_->setText(OutputName(output));
}

void OutputPage::ApplyLanguage() {
    // Both labels were created without text, so this must run once before they show anything and
    // again after a change of language.
    lbFftParam_->setText(Text("SID_PARAM_KEY"));
    lbGain_->setText(Text("SID_GAIN"));
}

void OutputPage::ShowLevels(const LevelState& levels) {
    // Turns the output number into an array index: output 3 reads element 2. It uses output_, so a
    // name set by ShowOutput does not redirect the meters.
    auto k = static_cast<std::size_t>(output_ - 1);
    level_->SetPosition(levels.outputs[k]);
    // The page's lamp follows the limiter like the other two lamps of the output.
    limit_->SetPosition(levels.limit[k] ? 1 : 0);
}

void OutputPage::ResetMeters() {
    level_->SetPosition(0);
    limit_->SetPosition(0);
}

}  // namespace korvade
