/*
 * Builds the compressor controls of four outputs and draws a transfer curve from their positions.
 * A user's change enters through SliderMoved or StepChanging, which write the value text, store
 * the field, mirror it to the followers' controls and start the one-shot timer that calls
 * ShowComp. Values from the record go the other way, through FillFromRecord and ShowControl,
 * without being stored again. Level replies, language changes and drawing share compViewOutput_,
 * while lastChanged_ tells the timer which channel to draw. Channels run from 4 to 7 and index
 * panels and meters as channel - 4.
 */
#include "ui/views/CompView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "model/ValueScales.h"
#include "ui/views/DynamicsLayout.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/widgets/MeterRow.h"
#include "ui/views/PanelSupport.h"
#include "ui/widgets/StepButtons.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {

namespace {

// The compressor settings of a panel: three sliders, then two step-button pairs.
using CompKind = DynamicsKind<CompField>;
// The row order is also the index into a panel's captions and fields, and the first three rows
// index its sliders. Moving a row means changing the constants below and the literal 1 and 2 in
// FillFromRecord with it.
constexpr std::array<CompKind, 5> kCompKinds{{
    {CompField::Threshold, Param::CompThreshold, "CompThreshold", "SID_COMP_THRESHOLD"},
    {CompField::Attack, Param::CompAttack, "CompAttack", "SID_COMP_ATTACK"},
    {CompField::Release, Param::CompRelease, "CompRelease", "SID_COMP_RELEASE"},
    {CompField::Ratio, Param::CompRatio, "CompRatio", "SID_COMP_RATIO"},
    {CompField::Knee, Param::CompKnee, "CompKnee", "SID_COMP_KNEE"},
}};
constexpr std::size_t kThreshold = 0;
constexpr std::size_t kRatio = 3;
constexpr std::size_t kKnee = 4;
constexpr std::size_t kSliderKinds = 3;

constexpr int kSliderHeight = 196;
constexpr int kColumnWidth = 58;
constexpr int kStepFieldWidth = 50;
constexpr int kDisplayDelayMs = 1;

const MeterColumn::Design kCompMeter{1, 3, 4, 8, 185, 22, true};
const QStringList kCompScale{"Clip", "+12", "+5", "+0", "-5", "-10", "-30", "-50"};

// Output number as the user sees it: channel 4 gives "1", channel 7 gives "4".
QString Digit(int channel) { return QString::number(channel - 3); }

QByteArray Role(const char* prefix, const CompKind& kind) { return QByteArray(prefix) + kind.role; }

}  // namespace

CompView::CompView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent) {
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setObjectName(QStringLiteral("tmCompDisp"));
    redrawTimer_->setSingleShot(true);
    redrawTimer_->setInterval(kDisplayDelayMs);
    // The channel is read when the timer fires, so if outputs 4 and 5 change in one burst, only
    // the curve of 5 is drawn.
    connect(redrawTimer_, &QTimer::timeout, this, [this] { ShowComp(lastChanged_); });

    std::array<QWidget*, 4> panels{};
    for (int channel = 4; channel < 8; ++channel) panels[static_cast<std::size_t>(channel - 4)] = BuildPanel(channel);
    PlacePanels(paramGroup, QStringLiteral("plCompPanels"), QStringLiteral("plCompPanel"), panels);

    meters_ = new MeterRow(kCompMeter, kCompScale, 4,
                           {"pbLevelComp", "pbLimitComp", "pbLevelCompOut", "pbLimitCompOut", "lbHeadCompOut"},
                           context_.extraHeight, graphGroup);
    meters_->setObjectName(QStringLiteral("plCompMeters"));
    TransferPlot plot = PlacePlotAndMeters(graphGroup, QStringLiteral("lbCompName"), QStringLiteral("ipComp"), meters_);
    channelTitle_ = plot.title;
    transferPlot_ = plot.plot;
    // Comes last because it reads the controls of the first panel and writes to the plot, the
    // title and the meters, which must all exist by then.
    ShowComp(4);
}

QWidget* CompView::BuildPanel(int channel) {
    Panel& panel = PanelOf(channel);
    ChannelPanel frame = MakeChannelPanel(QStringLiteral("plCompPanel"), "lbComp", channel);
    QVBoxLayout* column = frame.column;
    panel.title = frame.title;
    panel.title->installEventFilter(this);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (std::size_t k = 0; k < kSliderKinds; ++k) row->addLayout(BuildSliderControl(channel, k));
    auto* steps = new QVBoxLayout;
    steps->setSpacing(2);
    steps->addLayout(BuildStepControl(channel, kRatio));
    steps->addSpacing(12);
    steps->addLayout(BuildStepControl(channel, kKnee));
    steps->addStretch(1);
    row->addSpacing(4);
    row->addLayout(steps);
    column->addLayout(row);
    return frame.box;
}

QLayout* CompView::BuildSliderControl(int channel, std::size_t k) {
    Panel& panel = PanelOf(channel);
    SliderControl control = MakeSliderControl(kCompKinds[k].param, kCompKinds[k].role, channel, kColumnWidth, kSliderHeight);
    // A press that leaves the value unchanged still selects this output, through eventFilter.
    control.slider->installEventFilter(this);
    connect(control.slider, &QSlider::valueChanged, this,
            [this, channel, k](int position) { SliderMoved(channel, k, position); });
    connect(control.field, &ValueField::Pressed, this, [this, channel] { ShowComp(channel); });
    panel.captions[k] = control.caption;
    panel.sliders[k] = control.slider;
    panel.fields[k] = control.field;
    return control.layout;
}

QLayout* CompView::BuildStepControl(int channel, std::size_t k) {
    Panel& panel = PanelOf(channel);
    const CompKind& kind = kCompKinds[k];
    auto* control = new QVBoxLayout;
    control->setSpacing(2);
    panel.captions[k] = Tagged(new QLabel, Role("lb", kind).constData(), channel);
    panel.captions[k]->setAlignment(Qt::AlignCenter);
    control->addWidget(panel.captions[k]);

    SliderRange range = RangeOf(kind.param);
    auto* steps = Tagged(new StepButtons(range.minimum, range.maximum), Role("ud", kind).constData(), channel);
    // Typed values and clicks both arrive here: setting a step value announces it like a click.
    connect(steps, &StepButtons::Changing, this, [this, channel, k](int value) { StepChanging(channel, k, value); });
    (k == kRatio ? panel.ratio : panel.knee) = steps;

    auto* field = Tagged(new ValueField(kind.param), Role("cvd", kind).constData(), channel);
    field->setFixedWidth(kStepFieldWidth);
    // The field reads and sets the buttons through these two callbacks, so a typed value is stored
    // and mirrored by StepChanging just as a click is.
    field->currentPosition = [steps] { return steps->Position(); };
    field->setPosition = [steps](int value) { steps->SetPosition(value); };
    connect(field, &ValueField::Pressed, this, [this, channel] { ShowComp(channel); });
    field->setText(QString::fromStdString(TextFromPosition(kind.param, steps->Position())));
    panel.fields[k] = field;

    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(field);
    row->addWidget(steps);
    control->addLayout(row);
    return control;
}

bool CompView::eventFilter(QObject* watched, QEvent* event) {
    if (int channel = PressedChannel(watched, event); channel >= 0) ShowComp(channel);
    // The press is only observed: returning true would keep it from the slider, which could then
    // not be dragged.
    return false;
}

int CompView::PositionOf(int channel, std::size_t kind) const {
    const Panel& panel = PanelOf(channel);
    if (kind == kRatio) return panel.ratio->Position();
    if (kind == kKnee) return panel.knee->Position();
    return panel.sliders[kind]->value();
}

void CompView::ShowControl(int channel, std::size_t kind, int position) {
    Panel& panel = PanelOf(channel);
    if (kind != kRatio && kind != kKnee) {
        ShowSliderPosition(panel.sliders[kind], panel.fields[kind], kCompKinds[kind].param, position);
        return;
    }
    // A code beyond the buttons' range leaves them where they are; the text follows where they stand.
    StepButtons* steps = kind == kRatio ? panel.ratio : panel.knee;
    {
        // Unblocked, Changing would run StepChanging, which stores the value, mirrors it and
        // selects this channel, so filling from the record or updating a follower would count as
        // an edit.
        const QSignalBlocker quiet(steps);  // shown, not stepped by the user
        steps->SetPosition(position);
    }
    panel.fields[kind]->setText(QString::fromStdString(TextFromPosition(kCompKinds[kind].param, steps->Position())));
}

void CompView::SliderMoved(int channel, std::size_t kind, int position) {
    ParameterOperations& operations = context_.operations;
    const CompKind& comp = kCompKinds[kind];
    PanelOf(channel).fields[kind]->setText(QString::fromStdString(TextFromPosition(comp.param, position)));
    operations.SetCompField(channel, comp.field, position);
    // Followers get their controls and texts updated through ShowControl, which runs no change
    // handler, so mirroring does not set off another round.
    MirrorToFollowers(context_.unit.record, channel,
                      [&](int member) { ShowControl(member, kind, position); });
    lastChanged_ = channel;
    // The large meter moves to this output at once, while the curve and the titles wait for the
    // timer.
    SelectOutput(channel);
    redrawTimer_->start();
}

void CompView::StepChanging(int channel, std::size_t kind, int value) {
    ParameterOperations& operations = context_.operations;
    const CompKind& comp = kCompKinds[kind];
    PanelOf(channel).fields[kind]->setText(QString::fromStdString(TextFromPosition(comp.param, value)));
    lastChanged_ = channel;
    SelectOutput(channel);
    // The timer fires from the event loop, so the store and the mirroring below are done before
    // ShowComp reads the controls.
    redrawTimer_->start();
    operations.SetCompField(channel, comp.field, value);
    // The edited output's own buttons already stand at the value.
    MirrorToFollowers(context_.unit.record, channel, [&](int member) { ShowControl(member, kind, value); });
}

// Works from where the controls stand, not from the record, so they must be up to date before the
// call.
void CompView::ShowComp(int channel) {
    // PanelOf subtracts 4 and indexes without a check, so other channels must stop here.
    if (channel < 4 || channel > 7) return;
    const Panel& panel = PanelOf(channel);
    double t = panel.sliders[kThreshold]->value() * kThresholdStepDb;
    double knee = panel.knee->Position();
    int ratio = panel.ratio->Position();
    double e = 0.0;
    double f = 0.0;
    // e and f are how far the output rises above the threshold at the top of the axis and at the
    // knee's end. With t = -10, knee = 4 and r = 2, f is 2: an input of -6 gives -8, and the knee
    // begins at -14 on both axes. For the limit setting both stay 0, so the line above the knee is
    // vertical at t, and the ratio table is not read.
    if (ratio < kRatioLimit) {
        double r = kRatioValues[static_cast<std::size_t>(ratio)];
        e = (XYPlot::kAxisMax - t) / r;
        f = knee / r;
    }
    // Horizontal: output level, vertical: input level. Slope 1 up to the knee, the knee, then the
    // compressed line; with "Limit" the output stays at the threshold.
    transferPlot_->SetCurve({{t + e, XYPlot::kAxisMax},
                       {t + f, t + knee},
                       {t - knee, t - knee},
                       {XYPlot::kAxisMin, XYPlot::kAxisMin}});
    transferPlot_->SetMarker({ThresholdMarker(t)});
    channelTitle_->setText(QStringLiteral("Out ") + Digit(channel) + QStringLiteral("  ") + Text("SID_COMP"));
    meters_->SelectedHead()->setText(QStringLiteral("Out ") + Digit(channel));
    SelectOutput(channel);
}

// Changes the selection and the large meter only; curve, title and heading are set by ShowComp.
// The channel must be 4 to 7.
void CompView::SelectOutput(int channel) {
    compViewOutput_ = channel;
    // The larger meter and lamp repeat the newly selected output at once, not only from the next reply.
    const MeterColumn* source = meters_->Meter(static_cast<std::size_t>(channel - 4));
    meters_->Meter(4)->Level()->SetPosition(source->Level()->Position());
    meters_->Meter(4)->Limit()->SetPosition(source->Limit()->Position());
}

void CompView::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    for (int channel = 4; channel < 8; ++channel) {
        CompSettings comp = record.Comp(channel);
        // The threshold code has to be converted to a slider position; the other four fields are
        // passed on as positions unchanged.
        ShowControl(channel, kThreshold, PositionFromCode(Param::CompThreshold, comp.threshold));
        ShowControl(channel, 1, comp.attack);
        ShowControl(channel, 2, comp.release);
        ShowControl(channel, kRatio, comp.ratio);
        ShowControl(channel, kKnee, comp.knee);
    }
    // Selects the first output again and draws at once, without the timer, now that all panels are
    // filled.
    ShowComp(4);
}

void CompView::ApplyLanguage() {
    for (Panel& panel : panels_) {
        for (std::size_t k = 0; k < kKinds; ++k) panel.captions[k]->setText(Text(kCompKinds[k].textKey));
    }
    // Built for the output now selected, so a language change keeps the selection.
    channelTitle_->setText(QStringLiteral("Out ") + Digit(compViewOutput_) + QStringLiteral("  ") + Text("SID_COMP"));
}

void CompView::ShowLevels(const LevelState& levels) {
    for (std::size_t k = 0; k < 4; ++k) {
        meters_->Meter(k)->Level()->SetPosition(levels.outputs[k]);
        meters_->Meter(k)->Limit()->SetPosition(levels.limit[k] ? 1 : 0);
    }
    // The large meter follows the selection: with channel 6 selected it repeats index 2.
    auto selected = static_cast<std::size_t>(compViewOutput_ - 4);
    meters_->Meter(4)->Level()->SetPosition(levels.outputs[selected]);
    meters_->Meter(4)->Limit()->SetPosition(levels.limit[selected] ? 1 : 0);
}

// Clears five columns, so the large one does not keep an old level beside four empty ones.
void CompView::ResetMeters() {
    for (std::size_t k = 0; k < 5; ++k) {
        MeterColumn* meter = meters_->Meter(k);
        meter->Level()->SetPosition(0);
        meter->Limit()->SetPosition(0);
    }
}

// True from an edit until the one-shot timer fires; a direct call of ShowComp neither sets nor
// clears it.
bool CompView::RedrawPending() const {
    return redrawTimer_->isActive();
}

}  // namespace korvade
