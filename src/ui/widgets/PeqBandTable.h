#pragma once
#include <QColor>
#include <QGroupBox>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QWheelEvent;

namespace korvade {

class BandSpinner;
class BandValueEdit;

// The table of parametric-EQ bands of an output. Each row holds one band as the positions of its
// value controls: frequency position p = frequency index - 170 (-170..130), Q index (0..100), gain
// position in tenths of a dB (-120..120), the type list's item (0..6) and the bypass flag. Typed
// text is turned into positions by the band entry rules; every change of a row, by the user or by a
// setter, is announced once through Changed. The control knows nothing of the unit: its owner
// reads the values back and acts on them.
//
// Row elements are named edFreq<row>, edQ<row>, edGain<row>, udFreq<row>, udQ<row>, udGain<row>,
// cbType<row>, btBypass<row> and lbNumber<row>, and carry the row in the property "tag". They are
// made when their row is first shown (the step buttons when they are first shown).
class PeqBandTable : public QGroupBox {
    Q_OBJECT

  public:
    static constexpr int kMaxRows = 50;
    static constexpr int kTypeCount = 7;
    static constexpr int kTitleHeight = 13;
    static constexpr int kNoRow = -1;  // CurrentRow() while no row is current
    static inline const QColor kCurrentRowColour{0, 176, 0};
    static inline const QColor kBypassedColour{255, 128, 128};

    explicit PeqBandTable(QWidget* parent = nullptr);
    ~PeqBandTable() override;

    // Values of a row (0..49); a row outside that range reads as the start values.
    double Frequency(int row) const;  // Hz
    double Q(int row) const;  // the Q of the row's Q index
    double Gain(int row) const;  // dB
    int Type(int row) const;
    bool Bypassed(int row) const;
    int CurrentRow() const { return currentRow_; }
    int RowCount() const { return rowCount_; }

    // Each setter writes one row and ends with one change notification; a row outside 0..49 is
    // ignored and announces nothing.
    void SetFrequency(int row, double hz);
    void SetQ(int row, double qIndex);
    void SetGain(int row, double db);
    void SetType(int row, int type);  // a type outside 0..6 leaves the list as it is
    void SetBypassed(int row, bool on);
    void SetBand(int row, int type, bool bypass, double gainDb, double qIndex, double hz);

    // -1 takes the green off the current row and keeps it current; any other row (0..49) becomes
    // current and is the only row shown in green.
    void SetCurrentRow(int row);
    // No row is current (CurrentRow() is kNoRow) and none is green.
    void ClearCurrentRow();

    // The number of visible rows, 0..50; announces a change.
    void SetRowCount(int count);
    void SetStepButtonsVisible(bool visible);
    void SetTitleVisible(bool visible);
    void SetLabelColour(const QColor& colour);  // background of the row numbers
    void SetEditBackColour(const QColor& colour);
    void SetBypassBackColour(const QColor& colour);
    void SetTopBottomSpace(int space);

    bool StepButtonsVisible() const { return stepButtonsVisible_; }
    bool TitleVisible() const { return titleVisible_; }
    int TopBottomSpace() const { return topBottomSpace_; }
    QColor LabelColour() const { return labelColour_; }
    QColor EditBackColour() const { return editBackColour_; }
    QColor BypassBackColour() const { return bypassBackColour_; }

    // Texts of the type lists (type 0..6) and of the bypass buttons; ChangeLanguage shows them.
    void SetEqTypeString(const QString& text, int type);
    void SetBypassString(const QString& text);
    void ChangeLanguage();

    // While set, a wheel turn over a type list does not change the type.
    void SetTypeWheelIgnored(bool ignored) { typeWheelIgnored_ = ignored; }

  signals:
    // After every change of a row.
    void Changed();
    // A mouse press in one of a row's edits, after that row has become current; x and y are in the
    // edit's coordinates.
    void EditPressed(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool typeWheelIgnored_ = false;
    enum class Column { Freq, Q, Gain };

    struct Row {
        QLabel* number = nullptr;
        std::array<BandValueEdit*, 3> edits{};    // by Column
        std::array<BandSpinner*, 3> spinners{};  // by Column
        QComboBox* type = nullptr;
        QPushButton* bypass = nullptr;
        int freqPosition = 0;
        int qPosition = 0;
        int gainPosition = 0;
        int typeIndex = 0;
        bool bypassed = false;
    };

    // A row's controls are made when the row is first shown (an output shows seven of the fifty);
    // until then the row is its values alone. Step buttons are made when first shown too.
    void EnsureRows(int count);
    void BuildRow(int index);
    void BuildSpinners(int index);
    static bool ValidRow(int row) { return row >= 0 && row < kMaxRows; }
    BandValueEdit* Edit(int row, Column column) const;

    // The edit of a column rewritten from the row's position.
    void ShowPosition(int row, Column column);
    void CommitTyped(int row, Column column);
    void Step(int row, Column column, int step);
    void MakeCurrent(int row);
    void RaiseChange();

    void SelectType(int row, int type);  // without the notification of a user's choice
    void FillTypeLists();
    // A type name wider than the lists' text area is shown in a smaller font rather than cut.
    void FitTypeFont();
    void PaintEdits();
    void PaintBypassButtons();
    void StyleLabels();
    void Relayout();

    std::vector<Row> rows_;
    int builtRows_ = 0;  // rows 0..builtRows_-1 have their controls
    std::array<QLabel*, 6> titles_{};
    std::array<QString, kTypeCount> typeTexts_;
    QString bypassText_;

    bool writingTypes_ = false;  // the editor itself is writing the type lists
    int currentRow_ = 0;
    int greenRow_ = -1;  // the row shown in green, -1 none
    int rowCount_ = kMaxRows;
    bool stepButtonsVisible_ = true;
    bool titleVisible_ = false;
    int topBottomSpace_ = 15;
    QColor labelColour_{Qt::black};
    QColor editBackColour_{Qt::white};
    QColor bypassBackColour_{Qt::white};
};

}  // namespace korvade
