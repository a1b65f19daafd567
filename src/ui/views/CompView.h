#pragma once
#include <array>

#include "ui/views/ViewPanel.h"

class QLabel;
class QLayout;
class QSlider;
class QTimer;

namespace korvade {

class MeterRow;
class StepButtons;
class ValueField;
class XYPlot;

// The Comp view: one compressor panel per output (threshold, attack and release sliders, ratio and
// knee step buttons, each with its value field) and, above them, the transfer curve of the selected
// output's compressor with the output meters, their limit lamps and a larger meter and lamp that
// repeat the selected output. Edits redraw the curve through the one-shot timer `tmCompDisp`, so a
// burst of changes draws it once.
class CompView : public ViewPanel {
  public:
    CompView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    void FillFromRecord() override;
    void ApplyLanguage() override;
    void ShowLevels(const LevelState& levels) override;
    void ResetMeters() override;

    // The output channel (4..7) whose curve the plot shows and whose meters the larger ones repeat.
    int CompViewOutput() const { return compViewOutput_; }
    // A change waits for its deferred redraw of the plot.
    bool RedrawPending() const;
    // Draws the compressor curve of an output channel (4..7) from its controls and selects it.
    void ShowComp(int channel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr std::size_t kKinds = 5;  // threshold, attack, release, ratio, knee

    struct Panel {
        QLabel* title = nullptr;
        std::array<QSlider*, 3> sliders{};  // threshold, attack, release
        StepButtons* ratio = nullptr;
        StepButtons* knee = nullptr;
        std::array<ValueField*, kKinds> fields{};
        std::array<QLabel*, kKinds> captions{};
    };

    QWidget* BuildPanel(int channel);
    QLayout* BuildSliderControl(int channel, std::size_t kind);
    QLayout* BuildStepControl(int channel, std::size_t kind);
    void SliderMoved(int channel, std::size_t kind, int position);
    void StepChanging(int channel, std::size_t kind, int value);
    // Control and text of one compressor setting, as the editor sets them (no change path runs).
    void ShowControl(int channel, std::size_t kind, int position);
    int PositionOf(int channel, std::size_t kind) const;
    void SelectOutput(int channel);
    Panel& PanelOf(int channel) { return panels_[static_cast<std::size_t>(channel - 4)]; }
    const Panel& PanelOf(int channel) const { return panels_[static_cast<std::size_t>(channel - 4)]; }

    std::array<Panel, 4> panels_;
    XYPlot* transferPlot_ = nullptr;
    QLabel* channelTitle_ = nullptr;
    QTimer* redrawTimer_ = nullptr;
    MeterRow* meters_ = nullptr;  // Out1..Out4, then the selected output's
    int compViewOutput_ = 4;
    int lastChanged_ = 4;  // the output the display timer draws
};

}  // namespace korvade
