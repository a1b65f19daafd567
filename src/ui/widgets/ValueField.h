#pragma once
#include <QLineEdit>
#include <functional>

#include "model/EntryParsers.h"
#include "model/ValueScales.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace korvade {

// The text field beside a slider or step-button pair. Enter or leaving the field commits what was
// typed by the rules of the parameter's family: an accepted value moves the control (which runs
// its change path), and in every outcome the text is rebuilt from the control's position.
class ValueField : public QLineEdit {
    Q_OBJECT

  public:
    explicit ValueField(Param param, QWidget* parent = nullptr);

    Param Parameter() const { return param_; }

    // The control's position now, and how to move it (the control's own change path follows).
    std::function<int()> currentPosition;
    std::function<void(int position)> setPosition;
    // The unit delays are typed and shown in.
    std::function<DelayUnit()> delayUnit;
    void Commit();

  signals:
    // A mouse press on the field (the dynamics views follow the pressed channel).
    void Pressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Param param_;
};

// A vertical slider with its caption above and its value field below, as the dynamics panels show
// them: "lb", "is" and "cvd" + role, each named for and tagged with the channel. The field moves the
// slider and shows its position; the caller connects the slider's change path and the field's press.
struct SliderControl {
    QLabel* caption = nullptr;
    QSlider* slider = nullptr;
    ValueField* field = nullptr;
    QVBoxLayout* layout = nullptr;
};
SliderControl MakeSliderControl(Param param, const char* role, int channel, int width, int sliderHeight);

}  // namespace korvade
