#pragma once
#include <array>

#include "ui/views/ViewPanel.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace korvade {

class ResponseGraph;
class SegmentMeter;
class OutputCrossoverPanel;
class OutputEqPanel;
class OutputMeasurePanel;

// One output's own page: the response graph with its display options (magnitude or phase, the
// other outputs' curves for comparison, the EQ buttons) above; below it the crossover, the
// parametric EQ and the output's gain, mute, polarity and meters. Page k belongs to output k; an
// output that follows another in a link group is edited on its leader's page, which then names it.
class OutputPage : public ViewPanel {
  public:
    OutputPage(PanelContext& context, int output, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    // Names output `output` (1..4) on this page: its own number, or a follower's.
    void ShowOutput(int output);
    int ShownOutput() const { return shownOutput_; }

    OutputEqPanel& Eq() { return *eq_; }
    OutputCrossoverPanel& Crossover() { return *crossover_; }
    ResponseGraph* Graph() const { return graph_; }
    // Magnitude (false) or phase (true) on this page's graph.
    void SetPhaseMode(bool phase);

    void PrepareFill() override;
    void FillFromRecord() override;
    void FinishFill() override;
    void ApplyLanguage() override;
    void ShowLevels(const LevelState& levels) override;
    void ResetMeters() override;
    void Shown() override;

  private:
    int Channel() const { return output_ + 3; }
    QWidget* BuildGraphHeader();
    QWidget* BuildGainColumn();

    int output_;  // 1..4
    int shownOutput_;
    ResponseGraph* graph_ = nullptr;
    OutputEqPanel* eq_ = nullptr;
    OutputCrossoverPanel* crossover_ = nullptr;
    OutputMeasurePanel* measure_ = nullptr;
    QLabel* graphTitle_ = nullptr;
    QLabel* parameterTitle_ = nullptr;
    QLabel* gainTitle_ = nullptr;
    QLabel* gainLabel_ = nullptr;
    QRadioButton* showGain_ = nullptr;
    QRadioButton* showPhase_ = nullptr;
    std::array<QPushButton*, 4> comparisons_{};  // by other output index; null for this one
    SegmentMeter* level_ = nullptr;
    SegmentMeter* limit_ = nullptr;
};

}  // namespace korvade
