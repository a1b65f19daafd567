/*
 * Adds the entries for an output's measured curve to a menu and keeps them, and a label over the
 * graph, in step with the stored measurements. The panel holds no measurement itself: the entries
 * change the shared MeasuredCurves or call a hook of the context, and its Changed signal brings
 * control back to ShowState, which reads everything again. The entries have no text until
 * ApplyLanguage has run.
 */
#include "ui/views/output/OutputMeasurePanel.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <cmath>

#include "ui/app/UiText.h"
#include "ui/views/OutputResponses.h"
#include "ui/views/PanelSupport.h"
#include "ui/views/ViewPanel.h"

namespace korvade {

namespace {
// Runs in parallel with smoothing_: entry k of the menu stands for value k here. 0 means no
// smoothing, and the others are shown as fractions of an octave.
constexpr std::array<int, 4> kSmoothingFractions{0, 3, 6, 12};

QAction* NamedAction(QMenu* menu, const QString& name, bool checkable = false) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}
}  // namespace

// The entries are appended to whatever the menu already holds, and the menu owns them; the label
// belongs to the graph widget.
OutputMeasurePanel::OutputMeasurePanel(PanelContext& context, int output, QMenu* menu, QWidget* graph,
                                       QObject* parent)
    : QObject(parent), context_(context), output_(output) {
    const int channel = Channel();
    const QString suffix = ChannelSuffix(channel);
    MeasuredCurves& curves = context_.responses.Measurements();

    menu->addSeparator();
    load_ = NamedAction(menu, QStringLiteral("actMeasureLoad") + suffix);
    menu->addSeparator();
    measured_ = NamedAction(menu, QStringLiteral("actMeasuredShown") + suffix, true);
    predicted_ = NamedAction(menu, QStringLiteral("actPredictedShown") + suffix, true);
    target_ = NamedAction(menu, QStringLiteral("actTargetShown") + suffix, true);
    smoothingMenu_ = menu->addMenu(QString());
    smoothingMenu_->setObjectName(QStringLiteral("mnSmoothing") + suffix);
    // An action group is exclusive by default, so choosing one smoothing releases the previous
    // one.
    auto* smoothingGroup = new QActionGroup(smoothingMenu_);
    for (std::size_t k = 0; k < smoothing_.size(); ++k) {
        const int fraction = kSmoothingFractions[k];
        smoothing_[k] = NamedAction(smoothingMenu_,
                                    fraction ? QStringLiteral("actSmooth%1").arg(fraction) + suffix
                                             : QStringLiteral("actSmoothNone") + suffix,
                                    true);
        smoothingGroup->addAction(smoothing_[k]);
        // triggered is raised by the user's choice and not by setChecked, so ShowState cannot set
        // the smoothing through this. The fraction is captured by value, one for each entry.
        connect(smoothing_[k], &QAction::triggered, this,
                [this, fraction] { context_.responses.Measurements().SetSmoothing(Channel(), fraction); });
    }
    menu->addSeparator();
    fit_ = NamedAction(menu, QStringLiteral("actEqFit") + suffix);
    menu->addSeparator();
    remove_ = NamedAction(menu, QStringLiteral("actMeasureRemove") + suffix);

    // Over the graph's top left corner, right of the level labels.
    label_ = Tagged(new QLabel(graph), "lblMeasure", channel);
    label_->setStyleSheet(QStringLiteral("color: #a0a0a0; background: transparent;"));
    // Without this the label would catch mouse presses and moves meant for the graph beneath it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->move(70, 2);
    label_->setVisible(false);

    connect(load_, &QAction::triggered, this, [this] {
        if (context_.loadMeasurement) context_.loadMeasurement(Channel());
    });
    connect(fit_, &QAction::triggered, this, [this] {
        if (context_.fitEq) context_.fitEq(Channel());
    });
    connect(remove_, &QAction::triggered, this, [this] { context_.responses.Measurements().Remove(Channel()); });
    for (auto [action, kind] : {std::pair{measured_, MeasuredCurves::Kind::Measured},
                                std::pair{predicted_, MeasuredCurves::Kind::Predicted},
                                std::pair{target_, MeasuredCurves::Kind::Target}}) {
        connect(action, &QAction::toggled, this, [this, kind](bool on) {
            MeasuredCurves& measurements = context_.responses.Measurements();
            // toggled also follows a setChecked from code, so a state that the curves already have
            // is not set again.
            if (measurements.Shown(Channel(), kind) != on) measurements.SetShown(Channel(), kind, on);
        });
    }
    // The signal carries the channel that changed; changes of other outputs are ignored.
    connect(&curves, &MeasuredCurves::Changed, this, [this](int changed) {
        if (changed == Channel()) ShowState();
    });
    // A measurement may already be there when the panel is created, so the entries start from the
    // real state.
    ShowState();
}

void OutputMeasurePanel::ShowState() {
    const MeasuredCurves& curves = context_.responses.Measurements();
    const int channel = Channel();
    const bool has = curves.Has(channel);
    // Loading is left out of this list: it has to work while there is no measurement yet.
    for (QAction* action : {measured_, predicted_, target_, fit_, remove_}) action->setEnabled(has);
    smoothingMenu_->setEnabled(has);
    for (auto [action, kind] : {std::pair{measured_, MeasuredCurves::Kind::Measured},
                                std::pair{predicted_, MeasuredCurves::Kind::Predicted},
                                std::pair{target_, MeasuredCurves::Kind::Target}}) {
        // Blocks toggled, so that showing a state is not taken for the user's choice and written
        // back to the curves.
        const QSignalBlocker quiet(action);
        action->setChecked(curves.Shown(channel, kind));
    }
    for (std::size_t k = 0; k < smoothing_.size(); ++k) {
        const QSignalBlocker quiet(smoothing_[k]);
        // Each entry is set by comparison: a channel smoothed with 6 checks entry 2 and clears the
        // other three.
        smoothing_[k]->setChecked(curves.Smoothing(channel) == kSmoothingFractions[k]);
    }
    label_->setVisible(has);
    if (has) {
        const QString preview = curves.Previewing(channel) ? QStringLiteral(" ") + Text("SID_MEASURE_FIT_SHOWN") : QString();
        if (!phaseMode_) {
            // The three values are filled in by one arg call, so a percent sign and digit within
            // the measurement's name are not taken for a placeholder. The level is rounded to one
            // decimal: 84.26 reads 84.3.
            label_->setText(Text("SID_MEASURE_REFERENCE_LEVEL")
                                .arg(curves.Name(channel), QString::number(curves.ReferenceDb(channel), 'f', 1), preview));
        } else if (curves.HasPhase(channel)) {
            label_->setText(Text("SID_MEASURE_MEASURED_PHASE").arg(curves.Name(channel)));
        } else {
            label_->setText(Text("SID_MEASURE_NO_PHASE_FILE").arg(curves.Name(channel)));
        }
        // The label is in no layout, so it has to be resized by hand or a longer text would be cut
        // off.
        label_->adjustSize();
    }
}

// Changes nothing but the label's text: the reference level in one mode, in the other the phase or
// the note that there is none.
void OutputMeasurePanel::SetPhaseMode(bool on) {
    phaseMode_ = on;
    ShowState();
}

void OutputMeasurePanel::ApplyLanguage() {
    load_->setText(Text("SID_MEASURE_LOAD"));
    measured_->setText(Text("SID_MEASURE_SHOW_MEASURED"));
    predicted_->setText(Text("SID_MEASURE_SHOW_PREDICTED"));
    target_->setText(Text("SID_MEASURE_SHOW_TARGET"));
    smoothingMenu_->setTitle(Text("SID_MEASURE_SMOOTHING"));
    smoothing_[0]->setText(Text("SID_MEASURE_NONE"));
    for (std::size_t k = 1; k < smoothing_.size(); ++k)
        smoothing_[k]->setText(Text("SID_MEASURE_OCTAVE").arg(kSmoothingFractions[k]));
    fit_->setText(Text("SID_MEASURE_FIT_EQ"));
    remove_->setText(Text("SID_MEASURE_REMOVE"));
    // The label's text is put together in ShowState, so it has to run again to appear in the new
    // language.
    ShowState();
}

}  // namespace korvade
