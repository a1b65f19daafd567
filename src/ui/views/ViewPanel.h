#pragma once
#include <QObject>
#include <functional>

#include "link/SessionObserver.h"

class QWidget;

namespace korvade {

class GainControls;
class UnitState;
class ParameterOperations;
class OutputResponses;

// What every view of the main window reaches: the record, the parameter operations, the shared
// gain/mute/polarity controls and a few services of the main window.
struct PanelContext {
    UnitState& unit;
    ParameterOperations& operations;
    GainControls& gains;
    OutputResponses& responses;
    // Opens a view as its button would (the block diagram's shortcuts).
    std::function<void(int viewCode)> openView;
    // How much taller than its design height the window is (0 at or below it).
    std::function<int()> extraHeight;
    // Asks before an output's EQ is reset; runs `reset` on OK.
    std::function<void(std::function<void()> reset)> confirmEqReset;
    // An output's EQ from or into a measurement program's file (the output page's buttons).
    std::function<void(int channel)> importEq;
    std::function<void(int channel)> exportEq;
    // A measurement of the output's loudspeaker from a file, and a fit of the bands to it.
    std::function<void(int channel)> loadMeasurement;
    std::function<void(int channel)> fitEq;
};

// One view of the main window: the content of its graph group and parameter group. The main window
// forwards the record, the language, the levels and its own showing to every view.
class ViewPanel : public QObject {
    Q_OBJECT

  public:
    explicit ViewPanel(PanelContext& context, QObject* parent = nullptr) : QObject(parent), context_(context) {}

    // Before a fill, while controls may still act: the EQ pages drop their band selection.
    virtual void PrepareFill() {}
    // Shows the record on the controls with their signals blocked: a fill sends nothing.
    virtual void FillFromRecord() {}
    // After a fill: the curves are rebuilt from what the controls show.
    virtual void FinishFill() {}
    virtual void ApplyLanguage() {}
    virtual void ShowLevels(const LevelState& /*levels*/) {}
    virtual void ResetMeters() {}
    // The view has just been brought to the front.
    virtual void Shown() {}

  protected:
    PanelContext& context_;
};

}  // namespace korvade
