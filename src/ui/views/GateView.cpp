/*
 * Edits the gate settings of the four inputs and draws one input's gate curve. A moved slider runs
 * through SliderMoved, which writes the value text, hands the position to the parameter
 * operations, repeats it on the follower panels and selects the input; FillFromRecord goes the
 * opposite way and sets the controls from the record through ShowControl. ShowGate reads the
 * threshold slider rather than the record, so the slider has to hold its new position before the
 * call. The input chosen there stays in gateViewInput_, from which ApplyLanguage takes the plot
 * title and ShowLevels the level of the larger meter.
 */
#include "ui/views/GateView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "model/ValueScales.h"
#include "ui/views/DynamicsLayout.h"
#include "ui/widgets/SegmentMeter.h"
#include "ui/widgets/MeterColumn.h"
#include "ui/widgets/MeterRow.h"
#include "ui/views/PanelSupport.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/XYPlot.h"

namespace korvade {

namespace {

// The gate controls of a panel, left to right.
using GateKind = DynamicsKind<GateField>;
// The index in this table is also the index into a panel's sliders, fields and captions.
// FillFromRecord passes 0 to 3 as plain numbers and kThreshold is 0, so a new order here has to be
// carried over to both.
constexpr std::array<GateKind, 4> kGateKinds{{
    {GateField::Threshold, Param::GateThreshold, "GateThreshold", "SID_COMP_THRESHOLD"},
    {GateField::Attack, Param::GateAttack, "GateAttack", "SID_COMP_ATTACK"},
    {GateField::Hold, Param::GateHold, "GateHold", "SID_GATE_HOLD"},
    {GateField::Release, Param::GateRelease, "GateRelease", "SID_COMP_RELEASE"},
}};
constexpr std::size_t kThreshold = 0;

constexpr int kSliderHeight = 196;
constexpr int kColumnWidth = 60;

const MeterColumn::Design kGateMeter{1, 2, 6, 9, 208, 0, true};
const QStringList kGateScale{"Clip", "+12", "+5", "+0", "-5", "-10", "-20", "-30", "-50"};

// Input 0 gives "A" and input 3 gives "D". The range is not checked, so callers pass 0..3.
QString Letter(int input) { return QString(QLatin1Char(static_cast<char>('A' + input))); }

}  // namespace

GateView::GateView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent) {
    std::array<QWidget*, 4> panels{};
    for (int input = 0; input < 4; ++input) panels[static_cast<std::size_t>(input)] = BuildPanel(input);
    PlacePanels(paramGroup, QStringLiteral("plGatePanels"), QStringLiteral("plGatePanel"), panels);

    meters_ = new MeterRow(kGateMeter, kGateScale, 0, {"pbLevelGate", nullptr, "pbLevelGateIn", nullptr, "lbHeadGateIn"},
                           context_.extraHeight, graphGroup);
    meters_->setObjectName(QStringLiteral("plGateMeters"));
    TransferPlot plot = PlacePlotAndMeters(graphGroup, QStringLiteral("lbGateName"), QStringLiteral("ipGate"), meters_);
    channelTitle_ = plot.title;
    transferPlot_ = plot.plot;
    // Comes last because ShowGate uses the threshold slider, the plot, its title and the meters,
    // which all have to exist by then.
    ShowGate(0);
}

QWidget* GateView::BuildPanel(int input) {
    Panel& panel = panels_[static_cast<std::size_t>(input)];
    ChannelPanel frame = MakeChannelPanel(QStringLiteral("plGatePanel"), "lbGate", input);
    QVBoxLayout* column = frame.column;
    panel.title = frame.title;
    // The title and the sliders report a press through the event filter, while the value fields
    // have a signal of their own for it, connected below.
    panel.title->installEventFilter(this);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (std::size_t k = 0; k < kKinds; ++k) {
        const GateKind& kind = kGateKinds[k];
        SliderControl control = MakeSliderControl(kind.param, kind.role, input, kColumnWidth, kSliderHeight);
        control.slider->installEventFilter(this);
        // Input and k are captured by value, since both loop variables are gone when the slider
        // moves.
        connect(control.slider, &QSlider::valueChanged, this,
                [this, input, k](int position) { SliderMoved(input, k, position); });
        connect(control.field, &ValueField::Pressed, this, [this, input] { ShowGate(input); });
        panel.captions[k] = control.caption;
        panel.sliders[k] = control.slider;
        panel.fields[k] = control.field;
        row->addLayout(control.layout);
    }
    column->addLayout(row);
    return frame.box;
}

// Returns false even after selecting an input, so the slider under the mouse still gets the press
// and can be dragged.
bool GateView::eventFilter(QObject* watched, QEvent* event) {
    if (int input = PressedChannel(watched, event); input >= 0) ShowGate(input);
    return false;
}

void GateView::ShowControl(int input, std::size_t kind, int position) {
    const Panel& panel = panels_[static_cast<std::size_t>(input)];
    ShowSliderPosition(panel.sliders[kind], panel.fields[kind], kGateKinds[kind].param, position);
}

void GateView::SliderMoved(int input, std::size_t kind, int position) {
    ParameterOperations& operations = context_.operations;
    const GateKind& gate = kGateKinds[kind];
    panels_[static_cast<std::size_t>(input)].fields[kind]->setText(
        QString::fromStdString(TextFromPosition(gate.param, position)));
    // The position goes to the operations as it is, without conversion to a code. The followers
    // are mirrored afterwards with ShowControl, which sets slider and text and does not come back
    // here for each of them.
    operations.SetGateField(input, gate.field, position);
    MirrorToFollowers(context_.unit.record, input, [&](int member) { ShowControl(member, kind, position); });
    // Moving a slider also selects its input, so the plot follows the control being edited, even
    // when another input was shown before.
    ShowGate(input);
}

void GateView::ShowGate(int input) {
    // An input outside 0..3 leaves the plot, the title and the selection as they were.
    if (input < 0 || input > 3) return;
    // Slider steps times the step size give the threshold in dB; the same t then places both the
    // bend of the curve and the marker.
    double t = panels_[static_cast<std::size_t>(input)].sliders[kThreshold]->value() * kThresholdStepDb;
    // Horizontal: output level, vertical: input level. Slope 1 down to the threshold, then the drop.
    transferPlot_->SetCurve({{XYPlot::kAxisMax, XYPlot::kAxisMax}, {t, t}, {XYPlot::kAxisMin, t}});
    transferPlot_->SetMarker({ThresholdMarker(t)});
    channelTitle_->setText(QStringLiteral("In ") + Letter(input) + QStringLiteral("  ") + Text("SID_GATE"));
    meters_->SelectedHead()->setText(QStringLiteral("In ") + Letter(input));
    gateViewInput_ = input;
    // The larger meter repeats the newly selected input at once, not only from the next reply.
    meters_->Meter(4)->Level()->SetPosition(meters_->Meter(static_cast<std::size_t>(input))->Level()->Position());
}

void GateView::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    for (int input = 0; input < 4; ++input) {
        GateSettings gate = record.Gate(input);
        // The record holds the threshold as a code that has to be turned into a slider position.
        // Attack, hold and release are stored as positions already and go in unchanged.
        ShowControl(input, 0, PositionFromCode(Param::GateThreshold, gate.threshold));
        ShowControl(input, 1, gate.attack);
        ShowControl(input, 2, gate.hold);
        ShowControl(input, 3, gate.release);
    }
    // Has to follow the loop, as the curve is drawn from the slider just filled. The selection
    // goes back to the first input.
    ShowGate(0);
}

void GateView::ApplyLanguage() {
    for (Panel& panel : panels_) {
        for (std::size_t k = 0; k < kKinds; ++k) panel.captions[k]->setText(Text(kGateKinds[k].textKey));
    }
    // The title names the input the plot shows.
    channelTitle_->setText(QStringLiteral("In ") + Letter(gateViewInput_) + QStringLiteral("  ") + Text("SID_GATE"));
}

void GateView::ShowLevels(const LevelState& levels) {
    for (std::size_t k = 0; k < 4; ++k) meters_->Meter(k)->Level()->SetPosition(levels.inputs[k]);
    // Meter 4 is the larger one; it takes the level of the selected input from the same reply as
    // the four small ones.
    meters_->Meter(4)->Level()->SetPosition(levels.inputs[static_cast<std::size_t>(gateViewInput_)]);
}

void GateView::ResetMeters() {
    // Five meters, not four: the larger one is cleared too.
    for (std::size_t k = 0; k < 5; ++k) meters_->Meter(k)->Level()->SetPosition(0);
}

}  // namespace korvade
