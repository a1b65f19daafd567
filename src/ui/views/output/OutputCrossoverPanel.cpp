/*
 * Builds the high-pass and low-pass controls of one output, stores their edits and shows the
 * filters on the output's graph. A slider move or marker drag stores at once but leaves the curves
 * to a short timer, while a slope or bypass change redraws in its handler. Either way the filter's
 * section is designed first, and the readout and the total are then renewed from it. A fill goes
 * the other way: FillFromRecord sets the controls with signals blocked, and RecomputeHighPass and
 * RecomputeLowPass rebuild the sections from the record.
 */
#include "ui/views/output/OutputCrossoverPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "model/FrequencyScales.h"
#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "response/MarkerDrag.h"
#include "response/Crossover.h"
#include "response/FrequencyGrid.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/output/OutputEqPanel.h"
#include "ui/views/PanelSupport.h"
#include "ui/views/OutputResponses.h"
#include "ui/app/UiText.h"
#include "ui/views/ViewPanel.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

namespace {

// The list entry before the first fill. It stays if the record has that filter bypassed, since
// FillFromRecord then leaves the list alone.
constexpr int kStartSlopeItem = 9;
constexpr int kSliderHeight = 150;

// A slope list that ignores the wheel: turning it never changes a slope.
class SlopeList : public QComboBox {
  protected:
    // Accepting the event also keeps it from going on to the parent widget.
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

}  // namespace

// The graph is used without a null check and must outlive this panel. Markers go to it directly,
// but the total is drawn on the graph registered in the responses, so both must be the same one.
OutputCrossoverPanel::OutputCrossoverPanel(PanelContext& context, int output, ResponseGraph* graph, QObject* parent)
    : QObject(parent), context_(context), graphs_(context.responses), output_(output), graph_(graph) {
    controls_ = new QWidget;
    controls_->setObjectName(QStringLiteral("plCrossoverOut%1").arg(output_));
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BuildFilter(highPass_, true));
    row->addWidget(BuildFilter(lowPass_, false));
    curveTimer_ = new QTimer(this);
    curveTimer_->setObjectName(QStringLiteral("tmHpLpCurve"));
    curveTimer_->setSingleShot(true);
    // The timer fires from the event loop, after the handler that started it has returned. Each
    // start begins the interval again, so quick moves share one redraw.
    curveTimer_->setInterval(1);
    connect(curveTimer_, &QTimer::timeout, this, [this] { CurveTimeout(); });
}

QWidget* OutputCrossoverPanel::BuildFilter(Filter& filter, bool highPass) {
    int channel = Channel();
    filter.highPass = highPass;
    const char* name = highPass ? "LowCut" : "HighCut";
    // For the high pass, "is" and "Freq" give "isLowCutFreq". The result is a temporary, so its
    // c_str() holds only during the call it is passed to.
    auto role = [name](const char* prefix, const char* suffix) { return std::string(prefix) + name + suffix; };
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setVerticalSpacing(2);
    filter.title = Tagged(new QLabel, role("lb", "Freq").c_str(), channel);
    SetBold(filter.title);
    filter.slider = ChannelSlider(role("is", "Freq").c_str(), channel, 0, kMaxFreqIndex, 15, kSliderHeight);
    // Start values are set before the connections below, so building the controls stores nothing.
    if (!highPass) filter.slider->setValue(kMaxFreqIndex);
    filter.field = Tagged(new QLineEdit, role("cvd", "Freq").c_str(), channel);
    filter.field->setReadOnly(true);
    filter.field->setFocusPolicy(Qt::NoFocus);
    filter.field->setAlignment(Qt::AlignCenter);
    filter.field->setFixedWidth(78);
    filter.field->setText(QString::fromStdString(FormatFrequency(FreqFromIndex(filter.slider->value()))));
    filter.slopeTitle = Tagged(new QLabel, role("lb", "Slop").c_str(), channel);
    filter.slope = Tagged(new SlopeList, role("rzc", "Slop").c_str(), channel);
    // The order matters: the item's index is what SlopeCode takes and SelectorItemFromSlopeCode
    // returns. The length is passed because a string_view need not end in a null.
    for (std::string_view text : kSlopeSelectorTexts)
        filter.slope->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    filter.slope->setCurrentIndex(kStartSlopeItem);
    filter.slope->setFocusPolicy(Qt::ClickFocus);
    filter.bypass = Tagged(new QPushButton, role("rzb", "Bypass").c_str(), channel);
    filter.bypass->setCheckable(true);
    filter.bypass->setFocusPolicy(Qt::NoFocus);
    filter.bypass->setStyleSheet(QStringLiteral("QPushButton:checked { background: #ff8080; }"));
    grid->addWidget(filter.title, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(filter.slider, 1, 0, 3, 1, Qt::AlignHCenter);
    grid->addWidget(filter.slopeTitle, 1, 1);
    grid->addWidget(filter.slope, 2, 1);
    grid->addWidget(filter.bypass, 3, 1, Qt::AlignTop);
    grid->addWidget(filter.field, 4, 0, 1, 2, Qt::AlignHCenter);
    connect(filter.slider, &QSlider::valueChanged, this, [this, &filter](int p) { SliderMoved(filter, p); });
    connect(filter.slope, &QComboBox::currentIndexChanged, this, [this, &filter](int) { SlopeOrBypassChanged(filter); });
    // setChecked does not emit clicked, which is why FillFromRecord needs no blocker for this
    // button.
    connect(filter.bypass, &QPushButton::clicked, this, [this, &filter] { SlopeOrBypassChanged(filter); });
    return box;
}

void OutputCrossoverPanel::ApplyLanguage() {
    highPass_.title->setText(Text("SID_HPF"));
    lowPass_.title->setText(Text("SID_LPF"));
    for (Filter* filter : {&highPass_, &lowPass_}) {
        filter->slopeTitle->setText(Text("SID_HLP_SLOP"));
        filter->bypass->setText(Text("SID_HLP_BYPASS"));
    }
}

// Bypass is not stored on its own: it goes into the slope code, where FillFromRecord reads 0 as
// bypassed.
int OutputCrossoverPanel::SlopeCodeOf(const Filter& filter) const {
    return SlopeCode(filter.bypass->isChecked(), filter.slope->currentIndex());
}

// The operations take frequency and slope together, so a change of either stores both. The index
// is the slider's even in a drag, where the curve uses the marker's exact frequency.
void OutputCrossoverPanel::Store(const Filter& filter, int slopeCode) {
    auto index = static_cast<std::uint16_t>(filter.slider->value());
    auto code = static_cast<std::uint8_t>(slopeCode);
    if (filter.highPass) {
        context_.operations.SetHighPass(Channel(), index, code);
    } else {
        context_.operations.SetLowPass(Channel(), index, code);
    }
}

void OutputCrossoverPanel::SliderMoved(Filter& filter, int position) {
    filter.field->setText(QString::fromStdString(FormatFrequency(FreqFromIndex(position))));
    int code = SlopeCodeOf(filter);
    pendingHighPass_ = filter.highPass;
    pendingFreq_ = SingleFreqFromIndex(position);
    pendingSlope_ = code;
    curveTimer_->start();
    Store(filter, code);
}

// Only this filter's section and marker change; the total is out of date until SumOutputCurve
// runs. The section's kind is read after DesignCrossover so that the readout matches the new
// design.
void OutputCrossoverPanel::Design(bool highPass, int slopeCode, double freqHz) {
    response::Plot& plot = graphs_.PlotOf(Channel());
    response::DesignCrossover(plot, highPass, slopeCode, freqHz);
    int slot = highPass ? OutputEqPanel::kHighPassSlot : OutputEqPanel::kLowPassSlot;
    graph_->Overlays().PlaceMarker(slot, highPass ? MarkerShape::HighPass : MarkerShape::LowPass,
                                   response::GridPosition(freqHz), 0.0, MarkerQColour(slot));
    const response::FilterSection& section =
        plot.section(highPass ? response::Plot::kHighPassSection : response::Plot::kLowPassSection);
    graph_->Overlays().SetMarkerReadout(slot, freqHz, 0.0, 0.0, section.kind());
}

// Must follow Design, since the selected fill is taken from the section. The frequency comes from
// the slider's index, so it is the stored one even during a drag.
void OutputCrossoverPanel::ShowReadout(bool highPass) {
    const response::FilterSection& section = graphs_.PlotOf(Channel()).section(
        highPass ? response::Plot::kHighPassSection : response::Plot::kLowPassSection);
    const Filter& filter = highPass ? highPass_ : lowPass_;
    double freq = SingleFreqFromIndex(filter.slider->value());
    EqOverlayPainter& overlays = graph_->Overlays();
    overlays.SetSelectedReadout(ReadoutKind::CrossoverFilter, 0.0, response::GridPosition(freq), freq, 0.0);
    overlays.SetSelectedFill(section.kind(), section.response().data(), static_cast<int>(section.response().size()));
    overlays.SetSelectedShown(true);
}

// The sum comes first because UpdateTotal draws the total as it stands; the repaint is left to
// this method.
void OutputCrossoverPanel::Show() {
    response::SumOutputCurve(graphs_.PlotOf(Channel()));
    graphs_.UpdateTotal(Channel());
    graph_->RepaintCurves();
}

void OutputCrossoverPanel::CurveTimeout() {
    Design(pendingHighPass_, pendingSlope_, pendingFreq_);
    ShowReadout(pendingHighPass_);
    Show();
}

void OutputCrossoverPanel::SlopeOrBypassChanged(Filter& filter) {
    int code = SlopeCodeOf(filter);
    Design(filter.highPass, code, SingleFreqFromIndex(filter.slider->value()));
    ShowReadout(filter.highPass);
    Show();
    Store(filter, code);
}

void OutputCrossoverPanel::DragTo(int slot, double gridX) {
    double freq = response::MarkerDragFrequency(gridX);
    // A slot other than the high-pass one is taken as the low pass, so callers must pass one of
    // the two.
    bool highPass = slot == OutputEqPanel::kHighPassSlot;
    Filter& filter = highPass ? highPass_ : lowPass_;
    if (highPass) filter.field->setText(QString::fromStdString(FormatFrequency(freq)));
    // If the index changes, this runs SliderMoved, which sets the pending frequency to that of the
    // index. The assignments below must come after it to put the marker's own frequency back, so
    // the curve follows the drag between two indices.
    filter.slider->setValue(IndexFromFreq(freq));
    int code = SlopeCodeOf(filter);
    pendingHighPass_ = highPass;
    pendingFreq_ = freq;
    pendingSlope_ = code;
    curveTimer_->start();
    Store(filter, code);
    emit FilterMoved();
    // Green while dragged; a palette, since a style sheet is parsed and the field polished again at
    // every assignment, which is every step of the drag.
    const QColor dragged(0, 0x80, 0);
    if (filter.field->palette().color(QPalette::Text) != dragged) SetTextColour(filter.field, dragged);
}

void OutputCrossoverPanel::EndDrag() {
    for (Filter* filter : {&highPass_, &lowPass_}) filter->field->setPalette(QPalette());  // the inherited one again
}

// Designs from the record, not from the controls. The sum is renewed but the total is not drawn:
// the caller must update and repaint the graph.
void OutputCrossoverPanel::RecomputeHighPass() {
    Crossover x = context_.unit.record.GetCrossover(Channel());
    Design(true, x.highPassType, SingleFreqFromIndex(x.highPassFreq));
    response::SumOutputCurve(graphs_.PlotOf(Channel()));
}

void OutputCrossoverPanel::RecomputeLowPass() {
    Crossover x = context_.unit.record.GetCrossover(Channel());
    Design(false, x.lowPassType, SingleFreqFromIndex(x.lowPassFreq));
    response::SumOutputCurve(graphs_.PlotOf(Channel()));
}

void OutputCrossoverPanel::FillFromRecord() {
    Crossover x = context_.unit.record.GetCrossover(Channel());
    for (auto [filter, index, type] : {std::tuple{&highPass_, x.highPassFreq, x.highPassType},
                                       std::tuple{&lowPass_, x.lowPassFreq, x.lowPassType}}) {
        // The controls are written, not edited: their handlers, which send and redraw, stay out of it
        // (the fill recomputes the curves afterwards).
        const QSignalBlocker sliderBlocker(filter->slider);
        const QSignalBlocker slopeBlocker(filter->slope);
        // A QSlider limits a value to its range, so the field is written from what the slider then
        // holds, not from the record's index.
        filter->slider->setValue(index);
        filter->field->setText(
            QString::fromStdString(FormatFrequencyPlain(SingleFreqFromIndex(filter->slider->value()))));
        int item = SelectorItemFromSlopeCode(type);
        // Type 0 carries no slope, so the list keeps its item, which takes effect again when the
        // bypass is released. A code without a list item leaves the selection as it is too.
        if (type != 0 && item >= 0) filter->slope->setCurrentIndex(item);
        filter->bypass->setChecked(type == 0);
    }
}

// True from a slider move or drag step until the timer fires; a single-shot timer is already
// inactive inside CurveTimeout.
bool OutputCrossoverPanel::RedrawPending() const {
    return curveTimer_->isActive();
}

}  // namespace korvade
