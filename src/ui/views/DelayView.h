#pragma once
#include <array>

#include "model/ValueScales.h"
#include "ui/views/ViewPanel.h"

class QButtonGroup;
class QEvent;
class QLabel;
class QSlider;

namespace korvade {

class ValueField;

// The Delay view: per output a delay slider and field, the three unit buttons (ms, m, ft) and, in
// the graph group, a delay line per output whose marker follows the slider and can be dragged.
// Controls carry the output's channel (4..7) in the property "tag"; the unit buttons carry 0..2.
class DelayView : public ViewPanel {
  public:
    DelayView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    void FillFromRecord() override;
    void ApplyLanguage() override;
    void Shown() override;

    // The unit delays are shown and typed in: the record's, milliseconds for a code it does not know.
    DelayUnit CurrentUnit() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Output {
        QSlider* slider = nullptr;
        ValueField* field = nullptr;
        QLabel* name = nullptr;
        QLabel* marker = nullptr;
        QLabel* line = nullptr;
        QLabel* time = nullptr;
    };

    QWidget* BuildOutputColumn(int channel);
    QWidget* BuildUnitButtons();
    void BuildGraph(QWidget* graphGroup);
    Output& At(int channel) { return outputs_[static_cast<std::size_t>(channel - 4)]; }

    // The slider change path of one output.
    void DelayMoved(int channel, int position);
    // Puts a channel's controls at a position without starting an edit.
    void ShowDelay(int channel, int position);
    void ShowTexts(int channel, DelayUnit unit);
    void PlaceMarker(int channel);
    void LayOutLines();
    void UnitClicked(int unit);
    // Shows the delays in this unit and its button pressed; nothing is sent.
    void ShowUnit(DelayUnit unit);
    bool LineMouseEvent(int channel, QEvent* event);

    std::array<Output, 4> outputs_;
    QButtonGroup* units_ = nullptr;
    QLabel* outputTitle_ = nullptr;
    QLabel* unitTitle_ = nullptr;
    QLabel* graphTitle_ = nullptr;
    QWidget* lines_ = nullptr;  // the panel the delay lines stand on
    int dragging_ = -1;         // channel whose marker is being dragged, -1 for none
};

}  // namespace korvade
