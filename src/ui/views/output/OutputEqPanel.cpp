/*
 * Lets the user edit one output's equaliser bands from a table, sliders, keys and markers on the
 * graph, and keeps all of these in step. A slider or key move is parked in pending fields until a
 * one-shot timer writes it into the band table; the table's change signal then leads to
 * BandTableChanged, which draws the band, sends it and sets the sliders. A marker drag goes round
 * that handler: MouseMove writes the table and sends by itself, and a second timer redraws. The
 * drawing code reads band values from the table, not from the record, so FillFromRecord has to
 * come before RecomputeBands or ShowSelectedBand.
 */
#include "ui/views/output/OutputEqPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/BandRules.h"
#include "model/FrequencyScales.h"
#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "response/MarkerDrag.h"
#include "response/FrequencyGrid.h"
#include "ui/widgets/FittedLabel.h"
#include "ui/widgets/KeyField.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/PanelSupport.h"
#include "ui/views/OutputResponses.h"
#include "ui/widgets/PeqBandTable.h"
#include "ui/app/UiText.h"
#include "ui/views/ViewPanel.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

namespace {

// The marker searches count down from here, but their placed test lets through just the band slots
// and the two filter slots.
constexpr int kLastMarkerSlot = 35;
// Starting a running timer restarts it, so moves that arrive faster than this collapse into one
// redraw.
constexpr int kDeferMs = 1;
constexpr int kSliderHeight = 150;

QLineEdit* ReadOnlyField(QLineEdit* field, const char* role, int channel) {
    Tagged(field, role, channel);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(70);
    return field;
}


}  // namespace

OutputEqPanel::OutputEqPanel(PanelContext& context, int output, ResponseGraph* graph, QObject* parent)
    : QObject(parent), context_(context), graphs_(context.responses), output_(output), graph_(graph) {
    // The controls come first because BuildGraphButtons and the mouse handlers connected below
    // work beside the table and buttons made here; the timers can follow, as no slider moves until
    // the constructor is done.
    BuildControls();
    BuildGraphButtons();
    curveTimer_ = new QTimer(this);
    curveTimer_->setObjectName(QStringLiteral("tmEqCurve"));
    curveTimer_->setSingleShot(true);
    curveTimer_->setInterval(kDeferMs);
    connect(curveTimer_, &QTimer::timeout, this, [this] { EqCurveTimeout(); });
    dragCurveTimer_ = new QTimer(this);
    dragCurveTimer_->setObjectName(QStringLiteral("tmMouseEqCurve"));
    dragCurveTimer_->setSingleShot(true);
    dragCurveTimer_->setInterval(kDeferMs);
    connect(dragCurveTimer_, &QTimer::timeout, this, [this] { MouseEqCurveTimeout(); });

    // The three mouse handlers share dragBand_: a press sets it, moves act on it and the release
    // clears it to -1.
    connect(graph_, &ResponseGraph::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) { MouseDown(button, x, y); });
    connect(graph_, &ResponseGraph::MouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { MouseMove(x, y); });
    connect(graph_, &ResponseGraph::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        MouseUp();
    });
}

void OutputEqPanel::BuildControls() {
    int channel = Channel();
    // Created without a parent, and this class has no code that deletes it: whoever takes
    // Controls() has to put it under a widget that owns it. The widgets added to the layouts below
    // become its children.
    controls_ = new QWidget;
    controls_->setObjectName(QStringLiteral("plEqOut%1").arg(output_));
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    auto* table = new QVBoxLayout;
    table->setSpacing(2);
    eqTitle_ = Tagged(new FittedLabel, "lbEq", channel);
    SetBold(eqTitle_);
    table->addWidget(eqTitle_);
    auto* tableRow = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    bandButtons_ = new QButtonGroup(controls_);
    bandButtons_->setExclusive(true);
    // Button ids and the tag property count from 0 like the table's rows, while the caption and
    // the object name count from 1: band 0 shows "1".
    for (int band = 0; band < kBands; ++band) {
        auto* button = new QPushButton(QString::number(band + 1));
        button->setObjectName(QStringLiteral("rzbEq%1Out%2").arg(band + 1).arg(output_));
        button->setProperty("tag", band);
        button->setCheckable(true);
        button->setFixedSize(26, 24);
        button->setStyleSheet(QStringLiteral("QPushButton:checked { background: #30a030; color: white; font-weight: bold; }"));
        button->setFocusPolicy(Qt::NoFocus);
        bandButtons_->addButton(button, band);
        buttons->addWidget(button);
    }
    // idClicked comes from a click and not from setChecked, so PressBandButton can highlight a
    // button without selecting the band a second time.
    connect(bandButtons_, &QButtonGroup::idClicked, this, [this](int band) { BandButtonClicked(band); });
    tableRow->addLayout(buttons);
    peq_ = Tagged(new PeqBandTable, "peqPeq", channel);
    peq_->SetStepButtonsVisible(false);
    peq_->SetTitleVisible(false);
    peq_->SetTopBottomSpace(15);
    peq_->SetRowCount(kBands);
    peq_->SetEditBackColour(Qt::white);
    peq_->SetBypassBackColour(QColor(192, 192, 192));
    peq_->setMinimumSize(420, 200);
    connect(peq_, &PeqBandTable::Changed, this, [this] { BandTableChanged(); });
    // A press in a table cell selects the band as its button would, but leaves out
    // FocusFrequencyField, which would pull the keyboard away from the cell.
    connect(peq_, &PeqBandTable::EditPressed, this, [this](int band) {
        if (band < 0 || band >= kBands) return;
        PressBandButton(band);
        ShowSelectedBand(band);
    });
    // The wheel never changes a band's type.
    peq_->SetTypeWheelIgnored(true);
    tableRow->addWidget(peq_, 1);
    table->addLayout(tableRow);
    row->addLayout(table, 1);

    auto* sliders = new QGridLayout;
    sliders->setVerticalSpacing(2);
    parameterTitle_ = Tagged(new QLabel, "lbEqParam", channel);
    SetBold(parameterTitle_);
    sliders->addWidget(parameterTitle_, 0, 0, 1, 3, Qt::AlignHCenter);
    frequencyLabel_ = Tagged(new QLabel, "lbEqFreq", channel);
    qLabel_ = Tagged(new QLabel, "lbEqBw", channel);
    gainLabel_ = Tagged(new QLabel, "lbEqGain", channel);
    freqSlider_ = ChannelSlider("isEqFreq", channel, 0, kMaxFreqIndex, 15, kSliderHeight);
    qSlider_ = ChannelSlider("isEqBw", channel, 0, kMaxQIndex, 5, kSliderHeight);
    gainSlider_ = ChannelSlider("isEqGain", channel, 0, kMaxEqGainCode, 3, kSliderHeight);
    // Set before the slider is connected, so this start value neither writes the field nor starts
    // a timer.
    gainSlider_->setValue(kEqGainZeroCode);
    // The read-only frequency field turns keys into slider steps.
    auto* freqField = new KeyField;
    // Connected through the local pointer because the member freqField_ is declared as a plain
    // QLineEdit, which has no KeyPressed signal.
    connect(freqField, &KeyField::KeyPressed, this, &OutputEqPanel::FrequencyKey);
    freqField_ = ReadOnlyField(freqField, "cvdEqFreq", channel);
    qField_ = ReadOnlyField(new QLineEdit, "cvdEqBw", channel);
    gainField_ = ReadOnlyField(new QLineEdit, "cvdEqGain", channel);
    // Neither field takes the focus; the keys for Q and gain are handled by the frequency field
    // too, see FrequencyKey.
    qField_->setFocusPolicy(Qt::NoFocus);
    gainField_->setFocusPolicy(Qt::NoFocus);
    int column = 0;
    for (auto [label, slider, field] : {std::tuple{frequencyLabel_, freqSlider_, static_cast<QLineEdit*>(freqField_)},
                                        std::tuple{qLabel_, qSlider_, qField_},
                                        std::tuple{gainLabel_, gainSlider_, gainField_}}) {
        sliders->addWidget(label, 1, column, Qt::AlignHCenter);
        sliders->addWidget(slider, 2, column, Qt::AlignHCenter);
        sliders->addWidget(field, 3, column, Qt::AlignHCenter);
        ++column;
    }
    row->addLayout(sliders);
    // Connected last: the handlers write the fields and start curveTimer_, which the constructor
    // creates only after this method has returned.
    connect(freqSlider_, &QSlider::valueChanged, this, [this](int p) { FreqSliderMoved(p); });
    connect(qSlider_, &QSlider::valueChanged, this, [this](int p) { QSliderMoved(p); });
    connect(gainSlider_, &QSlider::valueChanged, this, [this](int p) { GainSliderMoved(p); });
}

void OutputEqPanel::BuildGraphButtons() {
    int channel = Channel();
    graphButtons_ = new QWidget;
    auto* row = new QHBoxLayout(graphButtons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    showAll_ = Tagged(new QPushButton, "vrbEqShowAll", channel);
    showAll_->setCheckable(true);
    reset_ = Tagged(new QPushButton, "vrbEqReset", channel);
    bypass_ = Tagged(new QPushButton, "vrbEqBypass", channel);
    // Pressed while the output's EQ is bypassed, in the crossover's bypass colour.
    bypass_->setCheckable(true);
    bypass_->setStyleSheet(QStringLiteral("QPushButton:checked { background: #ff8080; }"));
    // One button with a menu: the row beside the graph has room for no more.
    file_ = Tagged(new QPushButton, "vrbEqFile", channel);
    fileMenu_ = new QMenu(file_);
    import_ = fileMenu_->addAction(QString());
    import_->setObjectName(QStringLiteral("actEqImport") + ChannelSuffix(channel));
    export_ = fileMenu_->addAction(QString());
    export_->setObjectName(QStringLiteral("actEqExport") + ChannelSuffix(channel));
    file_->setMenu(fileMenu_);
    for (QPushButton* button : {bypass_, reset_, showAll_, file_}) {
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }
    connect(showAll_, &QPushButton::clicked, this, [this](bool on) {
        graph_->Overlays().SetAllReadoutsShown(on);
        graph_->RepaintCurves();
    });
    // The confirmation hook receives the reset as a callback and decides whether and when to run
    // it. With no hook set, the reset runs at once.
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (context_.confirmEqReset) {
            context_.confirmEqReset([this] { ResetEq(); });
        } else {
            ResetEq();
        }
    });
    connect(bypass_, &QPushButton::clicked, this, [this] { ToggleEqBypass(); });
    // The import and export hooks are optional; while one is empty, its menu entry does nothing.
    connect(import_, &QAction::triggered, this, [this] {
        if (context_.importEq) context_.importEq(Channel());
    });
    connect(export_, &QAction::triggered, this, [this] {
        if (context_.exportEq) context_.exportEq(Channel());
    });
}

// Apart from the numbered band buttons, the buttons, labels and menu entries are built without a
// caption, so this has to run once after construction as well as on a change of language.
void OutputEqPanel::ApplyLanguage() {
    parameterTitle_->setText(Text("SID_EQ_PARAM"));
    frequencyLabel_->setText(Text("SID_EQ_FREQ"));
    qLabel_->setText(Text("SID_EQ_BW"));
    gainLabel_->setText(Text("SID_EQ_GAIN"));
    eqTitle_->setText(Text("SID_EQ_PARAM_TITLE"));
    showAll_->setText(Text("SID_SHOW_ALL_EQ"));
    reset_->setText(Text("SID_RESET_EQ"));
    bypass_->setText(Text("SID_BYPASS_EQ"));
    file_->setText(Text("SID_EQ_FILE_MENU"));
    import_->setText(Text("SID_EQ_IMPORT"));
    export_->setText(Text("SID_EQ_EXPORT"));
    for (int type = 0; type < PeqBandTable::kTypeCount; ++type)
        peq_->SetEqTypeString(Text("SID_EQ_TYPE" + std::to_string(type)), type);
    peq_->SetBypassString(Text("SID_EQ_BYPASS"));
    peq_->ChangeLanguage();
}

// --- Showing a band ---

void OutputEqPanel::ShowBandControls(bool enabled, double q, double gainDb, double freqHz) {
    // The sliders are moved, not by the user: their handlers stay out of it.
    const QSignalBlocker freqBlocker(freqSlider_);
    const QSignalBlocker qBlocker(qSlider_);
    const QSignalBlocker gainBlocker(gainSlider_);
    // QSlider keeps a value inside its range, so a band value beyond the scale leaves the slider
    // at its end.
    freqSlider_->setValue(IndexFromFreq(freqHz));
    gainSlider_->setValue(CodeFromGain(gainDb));
    qSlider_->setValue(IndexFromQ(q));
    for (QSlider* slider : {freqSlider_, qSlider_, gainSlider_}) slider->setEnabled(enabled);
    // With the sliders' signals blocked their handlers do not write the fields, so it is done
    // here. The frequency is shown as passed in, whereas gain and Q are read back from the sliders
    // and show the step that was reached.
    freqField_->setText(QString::fromStdString(FormatFrequency(freqHz)));
    gainField_->setText(QString::fromStdString(FormatEqGain(gainSlider_->value())));
    qField_->setText(QString::fromStdString(FormatQ(QFromIndex(qSlider_->value()))));
}

// Turns one band into its filter section, then places its marker and makes it the selected band's
// read-out and fill. Neither sums the curves nor repaints, so callers follow it with SumAndShow.
void OutputEqPanel::DrawBand(int band, int type, double gainDb, double freqHz, double q, bool bypassed) {
    response::Plot& plot = graphs_.PlotOf(Channel());
    // Has to come first: the kind and the response read from the section below are those computed
    // here.
    response::BandToSection(plot, band, type, gainDb, freqHz, q, bypassed);
    double x = response::GridPosition(freqHz);
    EqOverlayPainter& overlays = graph_->Overlays();
    overlays.PlaceMarker(band, MarkerShape::Band, x, gainDb, MarkerQColour(band));
    const response::FilterSection& section = plot.section(band);
    overlays.SetMarkerReadout(band, freqHz, gainDb, q, section.kind());
    // The cast relies on ReadoutKind numbering its values like the table's band types; a new type
    // has to be added to both at the same place.
    overlays.SetSelectedReadout(static_cast<ReadoutKind>(type), gainDb, x, freqHz, q);
    overlays.SetSelectedFill(section.kind(), section.response().data(), static_cast<int>(section.response().size()));
    overlays.SetSelectedShown(true);
}

// The order matters: the output's curve is summed from its sections, the total is updated after
// that, and the repaint comes last so that it shows both.
void OutputEqPanel::SumAndShow() {
    response::Plot& plot = graphs_.PlotOf(Channel());
    response::SumOutputCurve(plot);
    graphs_.UpdateTotal(Channel());
    graph_->RepaintCurves();
}

// Makes a band the selected one without calling any operation that sends it: its values are read
// from the table, shown on the sliders and drawn.
void OutputEqPanel::ShowSelectedBand(int band) {
    double freq = peq_->Frequency(band);
    double gain = peq_->Gain(band);
    double q = peq_->Q(band);
    peq_->SetCurrentRow(band);
    ShowBandControls(true, q, gain, freq);
    DrawBand(band, peq_->Type(band), gain, freq, q, peq_->Bypassed(band));
    SumAndShow();
}

// Rebuilds the sections and markers of all bands from the table, for use after the rows were
// filled. The selected band's read-out and fill are left as they are.
void OutputEqPanel::RecomputeBands() {
    response::Plot& plot = graphs_.PlotOf(Channel());
    for (int band = 0; band < kBands; ++band) {
        double freq = peq_->Frequency(band);
        double gain = peq_->Gain(band);
        double q = peq_->Q(band);
        response::BandToSection(plot, band, peq_->Type(band), gain, freq, q, peq_->Bypassed(band));
        graph_->Overlays().PlaceMarker(band, MarkerShape::Band, response::GridPosition(freq), gain, MarkerQColour(band));
        graph_->Overlays().SetMarkerReadout(band, freq, gain, q, plot.section(band).kind());
    }
    // One sum after the loop covers all the sections. There is no repaint here, unlike in
    // SumAndShow; the caller has to ask for it.
    response::SumOutputCurve(plot);
    graphs_.UpdateTotal(Channel());
}

void OutputEqPanel::PressBandButton(int band) {
    // button() returns null for an id that is not in the group. As the group is exclusive,
    // checking one button releases the one that was down.
    if (QAbstractButton* button = bandButtons_->button(band)) button->setChecked(true);
}

void OutputEqPanel::ReleaseBandSelection() {
    peq_->SetCurrentRow(-1);
    // An exclusive group does not let its checked button be released, so exclusivity is lifted
    // while all the buttons are cleared.
    bandButtons_->setExclusive(false);
    for (QAbstractButton* button : bandButtons_->buttons()) button->setChecked(false);
    bandButtons_->setExclusive(true);
}

// Goes further than ReleaseBandSelection: the sliders are disabled and parked at the lowest Q, 0
// dB and the lowest drag frequency, and the selected band's read-out and fill are hidden.
void OutputEqPanel::DeselectAllBands() {
    ReleaseBandSelection();
    ShowBandControls(false, kMinQ, 0.0, response::kDragLowestHz);
    for (QSlider* slider : {freqSlider_, qSlider_, gainSlider_}) slider->setEnabled(false);
    peq_->ClearCurrentRow();
    graph_->Overlays().SetSelectedShown(false);
    SumAndShow();
}

void OutputEqPanel::SelectFirstBand() {
    PressBandButton(0);
    ShowSelectedBand(0);
}

// Serves both a click on a band button and a press on a band's marker. The focus goes to the
// frequency field so that the arrow keys work on the band straight away.
void OutputEqPanel::BandButtonClicked(int band) {
    ShowSelectedBand(band);
    FocusFrequencyField();
}

void OutputEqPanel::FocusFrequencyField() { freqField_->setFocus(Qt::OtherFocusReason); }

// --- A change of the band table ---

void OutputEqPanel::ApplyQRules(int band, int type) {
    // BandTableChanged calls this before EditBand, so on a change of type the record still gives
    // the old type while the parameter gives the new one. BandQForType needs both; called after
    // EditBand, the two would no longer differ.
    int recordType = context_.unit.record.Band(Channel(), band).type;
    int qIndex = IndexFromQ(peq_->Q(band));
    int wanted = BandQForType(recordType, type, qIndex);
    if (wanted == qIndex) return;
    // The table announces the new Q; this change goes on with it.
    applyingQRule_ = true;
    // SetQ takes a Q index while Q() returns the Q value, hence the IndexFromQ above.
    peq_->SetQ(band, wanted);
    applyingQRule_ = false;
}

// The place where table edits and slider moves meet. It steps aside in three cases: during a
// marker drag, where MouseMove sends the band itself; while ApplyQRules corrects the Q, since the
// outer call goes on with the result; and during a reset, which sends its own rows.
void OutputEqPanel::BandTableChanged() {
    if (dragBand_ != -1 || applyingQRule_ || resetting_) return;
    int band = peq_->CurrentRow();
    if (band < 0 || band >= kBands) return;
    int type = peq_->Type(band);
    ApplyQRules(band, type);
    // Read only after ApplyQRules, which may have changed the row's Q; values taken earlier would
    // draw and send the old one.
    double freq = peq_->Frequency(band);
    double gain = peq_->Gain(band);
    double q = peq_->Q(band);
    bool bypassed = peq_->Bypassed(band);
    PeqBand codes = BandCodes(freq, q, gain, type);
    PressBandButton(band);
    peq_->SetCurrentRow(band);
    DrawBand(band, type, gain, freq, q, bypassed);
    SumAndShow();
    context_.operations.EditBand(Channel(), band, codes, bypassed);
    // Closes the circle from slider to table to slider. It does not start again because
    // ShowBandControls blocks the sliders' signals.
    ShowBandControls(true, q, gain, freq);
}

// --- Sliders and keys ---

void OutputEqPanel::FreqSliderMoved(int position) {
    freqField_->setText(QString::fromStdString(FormatFrequency(FreqFromIndex(position))));
    pendingParam_ = SliderParam::Frequency;
    // The same conversion as in FillFromRecord and ResetEq, so a slider step and a filled row with
    // the same index hold the same frequency.
    pendingFreq_ = SingleFreqFromIndex(position);
    curveTimer_->start();
}

void OutputEqPanel::QSliderMoved(int position) {
    int band = peq_->CurrentRow();
    // The limit depends on the band's type. If it were 60, a move to 75 would set the slider back
    // to 60, and the nested call would store 60 and start the timer before this one returns. With
    // no band selected there is no limit to apply.
    if (band >= 0 && band < kBands && position > MaxBandQ(peq_->Type(band))) {
        // Moving the slider back runs this handler again with the limit.
        qSlider_->setValue(MaxBandQ(peq_->Type(band)));
        return;
    }
    qField_->setText(QString::fromStdString(FormatQ(QFromIndex(position))));
    pendingParam_ = SliderParam::Q;
    pendingQIndex_ = position;
    curveTimer_->start();
}

void OutputEqPanel::GainSliderMoved(int position) {
    gainField_->setText(QString::fromStdString(FormatEqGain(position)));
    pendingParam_ = SliderParam::Gain;
    // Kept in dB, as SetGain expects, while the field above is formatted from the slider's code.
    pendingGain_ = GainFromCode(position);
    curveTimer_->start();
}

void OutputEqPanel::EqCurveTimeout() {
    // The row is looked up when the timer fires, not when the slider moved; if no band is selected
    // by then, the change is dropped.
    int row = peq_->CurrentRow();
    if (row < 0 || row >= kBands) return;
    switch (pendingParam_) {
        case SliderParam::Frequency: peq_->SetFrequency(row, pendingFreq_); break;
        // Q is handed over as the slider's index, while frequency and gain go in as Hz and dB.
        case SliderParam::Q: peq_->SetQ(row, pendingQIndex_); break;
        case SliderParam::Gain: peq_->SetGain(row, pendingGain_); break;
    }
}

// Keys move the sliders rather than the table, so they take the same deferred path and keep to the
// same limits. At the end of a slider's range setValue changes nothing, no signal follows and
// nothing is sent.
void OutputEqPanel::FrequencyKey(int key, Qt::KeyboardModifiers) {
    switch (key) {
        case Qt::Key_Left: freqSlider_->setValue(freqSlider_->value() - 1); break;
        case Qt::Key_Right: freqSlider_->setValue(freqSlider_->value() + 1); break;
        case Qt::Key_Plus: qSlider_->setValue(qSlider_->value() + 1); break;
        case Qt::Key_Minus: qSlider_->setValue(qSlider_->value() - 1); break;
        case Qt::Key_Up: gainSlider_->setValue(gainSlider_->value() + 1); break;
        case Qt::Key_Down: gainSlider_->setValue(gainSlider_->value() - 1); break;
        default: break;  // Shift alone and every other key
    }
}

// --- EQ reset and bypass ---

void OutputEqPanel::ResetEq() {
    ParameterOperations::EditScope edit(context_.operations);  // undone as one
    const PresetRecord defaults = DefaultRecord();
    peq_->SetCurrentRow(0);
    // The rows written here are sent by the reset itself, once each.
    resetting_ = true;
    // Counts down so that band 0, the one selected afterwards, is written last.
    for (int band = kBands - 1; band >= 0; --band) {
        PeqBand value = defaults.Band(Channel(), band);
        context_.operations.ResetBand(Channel(), band, value);
        double freq = SingleFreqFromIndex(value.freq);
        // The table takes Q as an index, whereas the section below needs the Q value, hence
        // QFromIndex there.
        peq_->SetBand(band, value.type, false, GainFromCode(value.gain), value.q, freq);
        response::BandToSection(graphs_.PlotOf(Channel()), band, value.type, GainFromCode(value.gain), freq,
                                QFromIndex(value.q), false);
        graph_->Overlays().PlaceMarker(band, MarkerShape::Band, response::GridPosition(freq), GainFromCode(value.gain),
                                       MarkerQColour(band));
    }
    resetting_ = false;
    PressBandButton(0);
    // Draws band 0 as the selected one and does the summing and repainting that the loop leaves
    // out.
    ShowSelectedBand(0);
}

void OutputEqPanel::ShowEqBypass(bool bypassed) {
    // setChecked does not raise clicked, so showing the state cannot call ToggleEqBypass again.
    bypass_->setChecked(bypassed);
    if (bypassed) {
        // The position is worked out from the graph's size at this moment: a graph of 600 by 400
        // pixels puts the text at 200, 100.
        graph_->Overlays().SetNotice(graph_->width() / 3, graph_->height() / 4, 60, QColor(240, 240, 240),
                                     QStringLiteral("Times New Roman"), QStringLiteral("BYPASS"));
    } else {
        graph_->Overlays().SetNotice(0, 0, 8, Qt::white, QString(), QString());
    }
}

void OutputEqPanel::ToggleEqBypass() {
    // The new state is the opposite of the record's, not of the button's, which the click has
    // already flipped; ShowEqBypass then sets the button to match.
    bool bypassed = !context_.unit.record.EqBypass(Channel());
    ShowEqBypass(bypassed);
    context_.operations.SetEqBypass(Channel(), bypassed);
    graph_->RepaintCurves();
}

// --- The graph's mouse ---

double OutputEqPanel::MouseGridX(int x) const {
    // The mouse position is in pixels of the graph widget, while the mapping counts from the curve
    // area's left edge: with the origin at 40, x = 100 is column 60.
    return response::GridXAtColumn(graph_->Mapping(), x - graph_->CurveOrigin().x());
}

bool OutputEqPanel::HitsMarker(int slot, int x, int y, double scale) const {
    const QPoint origin = graph_->CurveOrigin();
    // A band's marker sits at the height of its gain. The filters have no row in the table, so
    // their markers are tested at 0 dB.
    double gain = slot < kBands ? peq_->Gain(slot) : 0.0;
    const int markerX = graph_->MarkerPosition(slot).x();
    return response::HitsMarker(graph_->Mapping(), x - origin.x(), y - origin.y(), markerX, gain, scale);
}

void OutputEqPanel::MouseDown(Qt::MouseButton button, int x, int y) {
    // Any press ends the drag in progress; only the left button can begin a new one.
    dragBand_ = -1;
    if (button != Qt::LeftButton) return;
    // Slots are tried from the top, so the filters come before the bands and a filter hit ends the
    // search. A band hit does not: with bands 5 and 2 under the mouse, 5 is selected first, then
    // 2, and 2 is the one dragged.
    for (int slot = kLastMarkerSlot; slot >= 0; --slot) {
        bool placed = slot < kBands || slot == kHighPassSlot || slot == kLowPassSlot;
        if (!placed || !HitsMarker(slot, x, y, 1.0)) continue;
        dragBand_ = slot;
        if (slot >= kBands) break;  // a filter marker has no band button
        PressBandButton(slot);
        BandButtonClicked(slot);
    }
}

void OutputEqPanel::MouseMove(int x, int y) {
    QPoint at(x, y);
    // A repeated report of the same position is ignored, so it does not send the band again.
    if (at == lastMove_) return;
    lastMove_ = at;
    if (dragBand_ == -1) {
        // With no drag under way, moving only changes the cursor. The hit area is scaled by the
        // screen's resolution here, while a press uses a scale of 1.
        double scale = response::HoverHitScale(graph_->logicalDpiX());
        graph_->setCursor(Qt::ArrowCursor);
        for (int slot = kLastMarkerSlot; slot >= 0; --slot) {
            bool placed = slot < kBands || slot == kHighPassSlot || slot == kLowPassSlot;
            if (placed && HitsMarker(slot, x, y, scale)) {
                graph_->setCursor(Qt::CrossCursor);
                break;
            }
        }
        return;
    }
    double gridX = MouseGridX(x);
    double freq = response::MarkerDragFrequency(gridX);
    if (dragBand_ == kHighPassSlot || dragBand_ == kLowPassSlot) {
        // A filter is not a row of the table, so its move is left to the receiver of the signal.
        emit FilterDragged(dragBand_, gridX);
        return;
    }
    if (dragBand_ < 0 || dragBand_ >= kBands) return;
    int band = dragBand_;
    double gain = response::DraggedGain(graph_->Mapping(), y - graph_->CurveOrigin().y(), peq_->Gain(band));
    // dragBand_ is set, so BandTableChanged ignores these two changes; the rest of this method
    // does the drawing and sending in its place.
    peq_->SetFrequency(band, freq);
    peq_->SetGain(band, gain);
    PressBandButton(band);
    pendingFreq_ = freq;
    pendingGain_ = gain;
    dragQ_ = static_cast<float>(peq_->Q(band));
    pendingType_ = peq_->Type(band);
    pendingBand_ = band;
    pendingBypass_ = peq_->Bypassed(band);
    // Just the redraw is deferred. The band is sent below on each new mouse position, so the unit
    // follows the drag without waiting for the curves.
    dragCurveTimer_->start();
    peq_->SetCurrentRow(band);
    context_.operations.EditBand(Channel(), band, BandCodes(freq, dragQ_, gain, pendingType_), pendingBypass_);
}

// Works from the pending copies and not from dragBand_, because the button may be released before
// the timer fires and MouseUp has then reset it to -1.
void OutputEqPanel::MouseEqCurveTimeout() {
    ShowBandControls(true, dragQ_, pendingGain_, pendingFreq_);
    FocusFrequencyField();
    DrawBand(pendingBand_, pendingType_, pendingGain_, pendingFreq_, dragQ_, pendingBypass_);
    SumAndShow();
}

void OutputEqPanel::MouseUp() {
    // Emitted before dragBand_ is cleared, so a directly connected receiver can still ask
    // DragBand() what was being dragged.
    emit MouseReleased();
    dragBand_ = -1;
}

// --- Filling ---

void OutputEqPanel::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    peq_->SetCurrentRow(0);
    std::uint16_t bypassMask = record.PeqBypassMask(Channel());
    {
        // The rows are written, not edited: the table's change handler, which sends, stays out of it.
        const QSignalBlocker blocker(peq_);
        for (int band = 0; band < kBands; ++band) {
            PeqBand value = record.Band(Channel(), band);
            // Bit n of the mask belongs to band n: a mask of 5 bypasses bands 0 and 2, whose
            // buttons read 1 and 3.
            peq_->SetBand(band, value.type, ((bypassMask >> band) & 1) != 0, GainFromCode(value.gain), value.q,
                          SingleFreqFromIndex(value.freq));
        }
    }
    // The current row's Q keeps to its type's limit, as after every change of the table.
    ApplyQRules(0, peq_->Type(0));
    // Sets the button and the notice only; the curves still show the old bands until
    // RecomputeBands runs.
    ShowEqBypass(record.EqBypass(Channel()));
}

bool OutputEqPanel::RedrawPending() const {
    return curveTimer_->isActive() || dragCurveTimer_->isActive();
}

}  // namespace korvade
