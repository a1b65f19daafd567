#pragma once
#include <array>

#include "ui/views/ViewPanel.h"

class QLabel;
class QSlider;

namespace korvade {

class MeterRow;
class ValueField;
class XYPlot;

// The Gate view: one noise-gate panel per input (threshold, attack, hold and release, each a
// slider with its value field) and, above them, the transfer curve of the selected input's gate
// with the input meters and a larger meter that repeats the selected input. Pressing a panel's
// title, slider or field selects its input for the plot.
class GateView : public ViewPanel {
  public:
    GateView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    void FillFromRecord() override;
    void ApplyLanguage() override;
    void ShowLevels(const LevelState& levels) override;
    void ResetMeters() override;

    // The input (0..3) whose gate the plot shows and whose level the larger meter repeats.
    int GateViewInput() const { return gateViewInput_; }
    // Draws the gate curve of an input from its threshold slider and selects that input.
    void ShowGate(int input);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr std::size_t kKinds = 4;  // threshold, attack, hold, release

    struct Panel {
        QLabel* title = nullptr;
        std::array<QSlider*, kKinds> sliders{};
        std::array<ValueField*, kKinds> fields{};
        std::array<QLabel*, kKinds> captions{};
    };

    QWidget* BuildPanel(int input);
    void SliderMoved(int input, std::size_t kind, int position);
    // Slider and text of one gate control, as the editor sets them (no change path runs).
    void ShowControl(int input, std::size_t kind, int position);

    std::array<Panel, 4> panels_;
    XYPlot* transferPlot_ = nullptr;
    QLabel* channelTitle_ = nullptr;
    MeterRow* meters_ = nullptr;  // InA..InD, then the selected input's
    int gateViewInput_ = 0;
};

}  // namespace korvade
