#pragma once
#include <QObject>
#include <QPoint>
#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QAction;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;

namespace korvade {

class ResponseGraph;
class OutputResponses;
class PeqBandTable;
struct PanelContext;

// The parametric EQ of one output: the band table, the band-select buttons, the frequency, Q and
// gain sliders of the selected band and the band markers on the output's graph, which can be
// dragged. Every way of editing a band ends in the same place: the band table raises one change,
// which draws the band, sends it and shows it on the sliders. The graph's EQ buttons (show all
// read-outs, reset, bypass) belong here too.
class OutputEqPanel : public QObject {
    Q_OBJECT

  public:
    // Marker slots of the crossover filters on the graph.
    static constexpr int kHighPassSlot = 10;
    static constexpr int kLowPassSlot = 11;

    OutputEqPanel(PanelContext& context, int output, ResponseGraph* graph, QObject* parent = nullptr);

    // The band table with its buttons and sliders, and the graph's EQ buttons.
    QWidget* Controls() const { return controls_; }
    QWidget* GraphButtons() const { return graphButtons_; }
    PeqBandTable* BandTable() const { return peq_; }
    // The menu of the EQ File button.
    QMenu* FileMenu() const { return fileMenu_; }
    int DragBand() const { return dragBand_; }
    // An edit or a drag waits for its deferred redraw of the curves.
    bool RedrawPending() const;

    void ShowBandControls(bool enabled, double q, double gainDb, double freqHz);
    void ShowSelectedBand(int band);
    void RecomputeBands();
    void DeselectAllBands();
    void SelectFirstBand();
    void ResetEq();
    void ToggleEqBypass();
    // Shows "BYPASS" on the graph when the output's EQ is bypassed, else nothing.
    void ShowEqBypass(bool bypassed);

    // Fill from the record; nothing is sent.
    void FillFromRecord();
    void ApplyLanguage();

    // A filter marker is being dragged: the band loses its highlight and its button.
    void ReleaseBandSelection();

  signals:
    // A filter marker (slot 10 or 11) was dragged to a grid position.
    void FilterDragged(int slot, double gridX);
    // The mouse button was released on the graph.
    void MouseReleased();

  private:
    int Channel() const { return output_ + 3; }
    void BuildControls();
    void BuildGraphButtons();
    void BandButtonClicked(int band);
    void BandTableChanged();
    void ApplyQRules(int band, int type);
    void DrawBand(int band, int type, double gainDb, double freqHz, double q, bool bypassed);
    void SumAndShow();
    void FreqSliderMoved(int position);
    void QSliderMoved(int position);
    void GainSliderMoved(int position);
    void EqCurveTimeout();
    void MouseEqCurveTimeout();
    void FrequencyKey(int key, Qt::KeyboardModifiers modifiers);
    void FocusFrequencyField();
    void PressBandButton(int band);

    // The graph's mouse.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    // x and y are control pixels.
    bool HitsMarker(int slot, int x, int y, double scale) const;
    double MouseGridX(int x) const;

    PanelContext& context_;
    OutputResponses& graphs_;
    int output_;
    ResponseGraph* graph_;
    QWidget* controls_ = nullptr;
    QWidget* graphButtons_ = nullptr;
    PeqBandTable* peq_ = nullptr;
    QButtonGroup* bandButtons_ = nullptr;
    QSlider* freqSlider_ = nullptr;
    QSlider* qSlider_ = nullptr;
    QSlider* gainSlider_ = nullptr;
    QLineEdit* freqField_ = nullptr;
    QLineEdit* qField_ = nullptr;
    QLineEdit* gainField_ = nullptr;
    QLabel* parameterTitle_ = nullptr;
    QLabel* frequencyLabel_ = nullptr;
    QLabel* qLabel_ = nullptr;
    QLabel* gainLabel_ = nullptr;
    QLabel* eqTitle_ = nullptr;
    QPushButton* showAll_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* bypass_ = nullptr;
    QPushButton* file_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* import_ = nullptr;
    QAction* export_ = nullptr;
    QTimer* curveTimer_ = nullptr;
    QTimer* dragCurveTimer_ = nullptr;

    bool applyingQRule_ = false;
    bool resetting_ = false;
    int dragBand_ = -1;
    QPoint lastMove_{-1, -1};
    // What the deferred redraws apply.
    enum class SliderParam { Frequency, Q, Gain };
    SliderParam pendingParam_ = SliderParam::Frequency;  // the slider moved last
    double pendingFreq_ = 1000.0;
    int pendingQIndex_ = 0;  // the Q slider's position after a Q move
    double dragQ_ = 0.0;     // the dragged band's Q value, in single precision
    double pendingGain_ = 0.0;
    int pendingType_ = 0;
    int pendingBand_ = 0;
    bool pendingBypass_ = false;
};

}  // namespace korvade
