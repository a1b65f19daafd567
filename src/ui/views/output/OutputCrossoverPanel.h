#pragma once
#include <QObject>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;

namespace korvade {

class ResponseGraph;
class OutputResponses;
struct PanelContext;

// The crossover of one output: a high-pass ("LowCut") and a low-pass ("HighCut") filter, each with
// a frequency slider, a slope list and a bypass button, and its marker on the output's graph, which
// can be dragged along the frequency axis.
class OutputCrossoverPanel : public QObject {
    Q_OBJECT

  public:
    OutputCrossoverPanel(PanelContext& context, int output, ResponseGraph* graph, QObject* parent = nullptr);

    QWidget* Controls() const { return controls_; }

    // Both filters from the record into the output's sections, their markers placed.
    void RecomputeHighPass();
    void RecomputeLowPass();
    // Fill from the record; nothing is sent.
    void FillFromRecord();
    void ApplyLanguage();

    // A drag of a filter marker (slot 10 high-pass, 11 low-pass) to a grid position.
    void DragTo(int slot, double gridX);
    // The mouse button was released: the dragged filter's field returns to black.
    void EndDrag();
    // A change waits for its deferred redraw of the curves.
    bool RedrawPending() const;

  signals:
    // A filter drag moved a filter (the selected band then loses its selection).
    void FilterMoved();

  private:
    struct Filter {
        bool highPass = true;
        QSlider* slider = nullptr;
        QLineEdit* field = nullptr;
        QComboBox* slope = nullptr;
        QPushButton* bypass = nullptr;
        QLabel* title = nullptr;
        QLabel* slopeTitle = nullptr;
    };

    int Channel() const { return output_ + 3; }
    QWidget* BuildFilter(Filter& filter, bool highPass);
    int SlopeCodeOf(const Filter& filter) const;
    void SliderMoved(Filter& filter, int position);
    void SlopeOrBypassChanged(Filter& filter);
    void Design(bool highPass, int slopeCode, double freqHz);
    void ShowReadout(bool highPass);
    void Show();
    void CurveTimeout();
    void Store(const Filter& filter, int slopeCode);

    PanelContext& context_;
    OutputResponses& graphs_;
    int output_;
    ResponseGraph* graph_;
    QWidget* controls_ = nullptr;
    Filter highPass_;
    Filter lowPass_;
    QTimer* curveTimer_ = nullptr;
    // What the deferred redraw designs.
    bool pendingHighPass_ = true;
    double pendingFreq_ = 1000.0;
    int pendingSlope_ = 0;
};

}  // namespace korvade
