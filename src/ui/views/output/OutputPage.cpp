/*
 * Assembles the page of a single output from an EQ, a crossover and a measurement panel that share
 * the same graph, and keeps them in step. Everything is addressed by channel number, output plus
 * 3, so outputs 1 to 4 are channels 4 to 7. The response curves belong to the shared responses
 * object; this page has them recomputed, totalled and repainted when the display mode changes. A
 * refill clears the band selection, loads the panels, then recomputes the curves and selects a
 * band again.
 */
#include "ui/views/output/OutputPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/UnitState.h"
#include "model/LinkGroup.h"
#include "model/ValueScales.h"
#include "response/Plot.h"
#include "response/FrequencyGrid.h"
#include "ui/views/GainControls.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/views/output/OutputCrossoverPanel.h"
#include "ui/views/output/OutputEqPanel.h"
#include "ui/views/output/OutputMeasurePanel.h"
#include "ui/views/PanelSupport.h"
#include "ui/views/OutputResponses.h"
#include "ui/widgets/PeqBandTable.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

namespace {

constexpr int kSliderHeight = 150;
// The band counts 1 + 3 + 4 add up to the maximum of 8, and kOutputScale has 8 texts to match, one
// beside each segment. MeterColumn adds the lamp's own mark itself, so the scale must not contain
// it.
const MeterColumn::Design kOutputMeter{1, 3, 4, 8, 179, 22, false};
const QStringList kOutputScale{"Clip", "+12dB", "+5dB", "+0dB", "-5dB", "-10dB", "-20dB", "-50dB"};

QString OutputName(int output) { return QStringLiteral("Out%1").arg(output); }

}  // namespace

// The order of construction matters: the panels take graph_, the measurement panel adds its items
// to the menu that eq_ owns, and the header and parameter row embed widgets taken from eq_ and
// crossover_.
OutputPage::OutputPage(PanelContext& context, int output, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent), output_(output), shownOutput_(output) {
    graph_ = new ResponseGraph;
    graph_->setObjectName(QStringLiteral("fftDraw") + OutputName(output));
    graph_->setMinimumSize(600, 200);
    graph_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    graph_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    context_.responses.SetGraph(Channel(), graph_);
    eq_ = new OutputEqPanel(context, output, graph_, this);
    crossover_ = new OutputCrossoverPanel(context, output, graph_, this);
    measure_ = new OutputMeasurePanel(context, output, eq_->FileMenu(), graph_, this);
    // Drags of a crossover filter are reported by the EQ panel, so they are passed on to the
    // crossover panel, which does the moving and needs the mouse release to end the drag.
    connect(eq_, &OutputEqPanel::FilterDragged, crossover_, &OutputCrossoverPanel::DragTo);
    connect(eq_, &OutputEqPanel::MouseReleased, crossover_, &OutputCrossoverPanel::EndDrag);
    // Moving a crossover filter takes the selection away from the EQ band. With no row selected
    // there is nothing to release.
    connect(crossover_, &OutputCrossoverPanel::FilterMoved, this, [this] {
        if (eq_->BandTable()->CurrentRow() != PeqBandTable::kNoRow) eq_->ReleaseBandSelection();
    });

    auto* graphLayout = new QVBoxLayout(graphGroup);
    graphLayout->setContentsMargins(6, 4, 6, 6);
    graphLayout->setSpacing(2);
    graphLayout->addWidget(BuildGraphHeader());
    graphLayout->addWidget(graph_, 1);

    auto* paramLayout = new QHBoxLayout(paramGroup);
    paramLayout->setContentsMargins(6, 2, 6, 2);
    paramLayout->setSpacing(8);
    paramLayout->addWidget(crossover_->Controls());
    paramLayout->addWidget(eq_->Controls(), 1);
    paramLayout->addWidget(BuildGainColumn());
}

QWidget* OutputPage::BuildGraphHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QString suffix = OutputName(output_);
    graphTitle_ = Named(new QLabel(suffix), QStringLiteral("lbFftChannel") + suffix);
    QFont titleFont = graphTitle_->font();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    graphTitle_->setFont(titleFont);
    row->addWidget(graphTitle_);
    showGain_ = new QRadioButton(QStringLiteral("Mag"));
    showGain_->setObjectName(QStringLiteral("rbShowGain") + suffix);
    showPhase_ = new QRadioButton(QStringLiteral("Phase"));
    showPhase_->setObjectName(QStringLiteral("rbShowPhase") + suffix);
    showGain_->setChecked(true);
    SetTextColour(showGain_, QColor(160, 130, 0));
    SetTextColour(showPhase_, QColor(140, 140, 140));
    for (QRadioButton* button : {showGain_, showPhase_}) {
        button->setProperty("tag", Channel());
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }
    // The clicked signal comes from the user alone, not from setChecked, so SetPhaseMode can check
    // the buttons without being called again.
    connect(showGain_, &QRadioButton::clicked, this, [this] { SetPhaseMode(false); });
    connect(showPhase_, &QRadioButton::clicked, this, [this] { SetPhaseMode(true); });
    parameterTitle_ = Named(new QLabel, QStringLiteral("lbFftParam") + suffix);
    row->addSpacing(10);
    row->addWidget(parameterTitle_, 1);
    // Slot other - 1 holds the button for output `other`. On the page of output 2 slots 0, 2 and 3
    // are filled and slot 1 stays null, which FinishFill has to skip.
    for (int other = 1; other <= 4; ++other) {
        if (other == output_) continue;
        auto* button = new QPushButton(OutputName(other));
        button->setObjectName(QStringLiteral("vrbShow%1Out%2").arg(other).arg(output_));
        button->setProperty("tag", other + 3);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // A factor of 160 divides the colour's brightness by 1.6 for outputs 2 and 3, while 100
        // leaves the colour as it is.
        SetTextColour(button, OutputResponses::ColourOf(other + 3).darker(other == 2 || other == 3 ? 160 : 100));
        comparisons_[static_cast<std::size_t>(other - 1)] = button;
        connect(button, &QPushButton::clicked, this,
                [this, other](bool on) { context_.responses.SetComparison(Channel(), other + 3, on); });
        row->addWidget(button);
    }
    row->addSpacing(10);
    row->addWidget(eq_->GraphButtons());
    return header;
}

// The slider, value field and buttons are only created and laid out here. Their behaviour comes
// from registering them with context_.gains at the end; the page connects none of their signals
// itself.
QWidget* OutputPage::BuildGainColumn() {
    int channel = Channel();
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("plGain") + OutputName(output_));
    box->setFrameShape(QFrame::StyledPanel);
    box->setStyleSheet(QStringLiteral("QPushButton:checked { background: #f0c040; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    auto* titles = new QHBoxLayout;
    gainTitle_ = Named(new QLabel(OutputName(output_)), QStringLiteral("lbGainName") + OutputName(output_));
    SetBold(gainTitle_);
    gainLabel_ = Tagged(new QLabel, "lbGain", channel);
    titles->addWidget(gainTitle_);
    titles->addStretch(1);
    titles->addWidget(gainLabel_);
    column->addLayout(titles);

    // The slider with its field and buttons, and the meter beside them.
    auto* middle = new QHBoxLayout;
    auto* controls = new QVBoxLayout;
    controls->setSpacing(2);
    QSlider* gain = ChannelSlider("isGain", channel, Param::Gain, kSliderHeight);
    controls->addWidget(gain, 0, Qt::AlignHCenter);
    auto* gainText = Tagged(new ValueField(Param::Gain), "cvdGain", channel);
    gainText->setFixedWidth(70);
    controls->addWidget(gainText, 0, Qt::AlignHCenter);
    auto* mute = Tagged(new QPushButton, "rzbMute", channel);
    mute->setCheckable(true);
    auto* phase = Tagged(new QPushButton, "rzbPhase", channel);
    phase->setCheckable(true);
    for (QPushButton* button : {mute, phase}) {
        button->setFixedWidth(70);
        controls->addWidget(button, 0, Qt::AlignHCenter);
    }
    middle->addLayout(controls);
    auto* meter = new MeterColumn(kOutputMeter, kOutputScale);
    // Both pointers refer to meters inside the column and are kept for ShowLevels and ResetMeters.
    // The limit lamp exists because kOutputMeter has a lamp height above 0; with 0 this pointer
    // would be null.
    level_ = Tagged(meter->Level(), "pbLevel", channel);
    limit_ = Tagged(meter->Limit(), "pbLimit", channel);
    middle->addSpacing(4);
    middle->addWidget(meter, 0, Qt::AlignTop);
    column->addLayout(middle);
    column->addStretch(1);
    context_.gains.AddGain(channel, gain, gainText);
    context_.gains.AddMute(channel, mute);
    context_.gains.AddPhase(channel, phase);
    return box;
}

// Changes the titles and the remembered number, but not Channel(): the controls stay bound to the
// page's own output. The graph learns of the new number when Shown next runs.
void OutputPage::ShowOutput(int output) {
    shownOutput_ = output;
    graphTitle_->setText(OutputName(output));
    gainTitle_->setText(OutputName(output));
}

// Returns early when the plot is already in the wanted mode, so clicking the active button again
// recomputes nothing. Otherwise the plot is switched first, then the bands and both crossover
// filters are recomputed, then the total, and the repaint comes last so that it draws finished
// curves.
void OutputPage::SetPhaseMode(bool phase) {
    response::Plot& plot = context_.responses.PlotOf(Channel());
    if (plot.phaseMode() == phase) return;
    response::SetPlotPhaseMode(plot, phase);
    (phase ? showPhase_ : showGain_)->setChecked(true);
    SetTextColour(phase ? showPhase_ : showGain_, QColor(160, 130, 0));
    SetTextColour(phase ? showGain_ : showPhase_, QColor(140, 140, 140));
    measure_->SetPhaseMode(phase);
    eq_->RecomputeBands();
    crossover_->RecomputeHighPass();
    crossover_->RecomputeLowPass();
    if (phase) {
        graph_->SetLevelAxis(7, QString(), response::kDegreesPerPhaseUnit);
    } else {
        graph_->SetLevelAxis(11, QStringLiteral("dB"), 1.0);
    }
    context_.responses.UpdateTotal(Channel());
    int band = eq_->BandTable()->CurrentRow();
    // The current row may be kNoRow or lie outside the bands, so the selected band's curve is
    // refreshed only for rows 0 to kBandCount - 1.
    if (band >= 0 && band < response::Plot::kBandCount) eq_->ShowSelectedBand(band);
    graph_->RepaintCurves();
    context_.responses.MarkCurvesChanged(Channel());
    context_.responses.RefreshComparisons(Channel());
}

// The selection is dropped before new values arrive; FinishFill makes a fresh one, so a band
// selected earlier does not survive a refill.
void OutputPage::PrepareFill() { eq_->DeselectAllBands(); }

void OutputPage::FillFromRecord() {
    crossover_->FillFromRecord();
    eq_->FillFromRecord();
}

// Runs after FillFromRecord, since the curves and the link groups have to reflect the newly loaded
// record.
void OutputPage::FinishFill() {
    eq_->RecomputeBands();
    crossover_->RecomputeHighPass();
    crossover_->RecomputeLowPass();
    eq_->SelectFirstBand();
    // An output that follows another is not offered for comparison: its curve is its leader's.
    const PresetRecord& record = context_.unit.record;
    for (std::size_t k = 0; k < comparisons_.size(); ++k) {
        QPushButton* button = comparisons_[k];
        if (!button) continue;
        int other = static_cast<int>(k) + 4;
        // Slot 2 is output 3, channel 6. If it follows output 1, its leader is channel 4, which
        // differs from 6, and its button is hidden. A channel that follows none is its own leader.
        bool follower = LinkLeaderOf(record, other) != other;
        button->setVisible(!follower);
        // A hidden button could no longer be clicked off, so its comparison is ended here. Because
        // setChecked does not emit clicked, SetComparison has to be called explicitly. When the
        // output stops following, its button returns unchecked.
        if (follower && button->isChecked()) {
            button->setChecked(false);
            context_.responses.SetComparison(Channel(), other, false);
        }
    }
}

void OutputPage::Shown() {
    // The first argument is the page's own channel, the second the channel it currently names: the
    // page of output 1 showing output 3 passes 4 and 6.
    context_.responses.DrawTotal(Channel(), shownOutput_ + 3);
    context_.responses.RefreshComparisons(Channel());
}

// The parameter title and the gain label are created empty, so they stay blank until this has run
// once.
void OutputPage::ApplyLanguage() {
    parameterTitle_->setText(Text("SID_PARAM_KEY"));
    gainLabel_->setText(Text("SID_GAIN"));
    eq_->ApplyLanguage();
    crossover_->ApplyLanguage();
    measure_->ApplyLanguage();
}

void OutputPage::ShowLevels(const LevelState& levels) {
    // The level arrays count from 0, so output 4 reads index 3. The page's own output is read,
    // even while the page names a follower.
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
