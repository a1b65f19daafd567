#pragma once
#include <QObject>
#include <array>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QWidget;

namespace korvade {

struct PanelContext;

// An output page's measurement controls: items of the EQ File menu (load a measurement, show or hide
// the measured, predicted and target curves, smoothing, fit the bands, remove) and, in the graph's
// top left corner, the line naming the measurement and the level drawn as 0 dB.
class OutputMeasurePanel : public QObject {
    Q_OBJECT

  public:
    OutputMeasurePanel(PanelContext& context, int output, QMenu* menu, QWidget* graph, QObject* parent = nullptr);

    void ApplyLanguage();
    // The graph shows the phase: the label says whether the measurement has one.
    void SetPhaseMode(bool on);

  private:
    int Channel() const { return output_ + 3; }
    // Shows the measurement's state on the menu and the label.
    void ShowState();

    PanelContext& context_;
    int output_;
    bool phaseMode_ = false;
    QLabel* label_ = nullptr;
    QAction* load_ = nullptr;
    QAction* measured_ = nullptr;
    QAction* predicted_ = nullptr;
    QAction* target_ = nullptr;
    QMenu* smoothingMenu_ = nullptr;
    std::array<QAction*, 4> smoothing_{};  // none, 1/3, 1/6, 1/12 octave
    QAction* fit_ = nullptr;
    QAction* remove_ = nullptr;
};

}  // namespace korvade
