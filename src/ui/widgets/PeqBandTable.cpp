/*
 * Keeps fifty band rows as plain values and mirrors them into Qt controls that are built only when
 * rows have to be shown. Setters, typed entries, spinner steps, list choices and bypass clicks all
 * meet in RaiseChange, which repaints the bypass buttons and emits Changed. A row can hold values
 * before it has controls, so code touching controls stays below builtRows_ or tests the pointer
 * first. Size, title and step button changes go through Relayout, which ends by refilling the type
 * lists because their font depends on the new width.
 */
#include "ui/widgets/PeqBandTable.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>
#include <string_view>

#include "model/BandEditorScales.h"
#include "model/EntryParsers.h"
#include "model/FrequencyScales.h"
#include "response/MarkerColour.h"
#include "ui/widgets/PeqRowControls.h"

namespace korvade {

namespace {

// Matched by index to titles_; entry 0 stands over the row numbers, the others over the five value
// columns.
const std::array<const char*, 6> kTitleTexts{"EQ", "Frequency", "Q", "Gain", "Type", "Bypass"};
// The order must follow Column, because BuildRow uses one index both for the role and, cast to
// Column, for the value the edit shows.
const std::array<const char*, 3> kEditRoles{"edFreq", "edQ", "edGain"};
const std::array<const char*, 3> kSpinnerRoles{"udFreq", "udQ", "udGain"};

// In pixels, taken from the right end of an edit's column rather than added to it.
constexpr int kSpinnerWidth = 15;
constexpr double kSmallestTypeFont = 6.5;
constexpr int kTextInset = 6;
constexpr int kLongestElement = 22;

// The alpha of the colour is dropped, so a translucent colour is written as an opaque one.
QString Rgb(const QColor& colour) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// Style sheets are parsed on every assignment, so an unchanged one is not assigned again.
void ApplyStyle(QWidget* widget, const QString& sheet) {
    // This matters most for the bypass buttons, which are all visited again at each RaiseChange
    // although usually one of them at most has a new colour.
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

// Returns the widget so that making, naming and storing it fit in one expression. Rows count from
// 0 here: the first row's edit is edFreq0 although its label reads 1.
template <typename T>
T* RowElement(T* widget, const char* role, int row) {
    widget->setObjectName(QLatin1String(role) + QString::number(row));
    widget->setProperty("tag", row);
    return widget;
}

}  // namespace

// Makes the titles but no row controls; the fifty rows start as values alone.
PeqBandTable::PeqBandTable(QWidget* parent) : QGroupBox(parent) {
    for (int i = 0; i < kTypeCount; ++i) {
        typeTexts_[static_cast<std::size_t>(i)] = QString::fromLatin1(kInitialBandTypeTexts[static_cast<std::size_t>(i)]);
    }
    // The entry after the seven type names is the text of the bypass buttons.
    bypassText_ = QString::fromLatin1(kInitialBandTypeTexts[kTypeCount]);
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        titles_[i] = new QLabel(QString::fromLatin1(kTitleTexts[i]), this);
        titles_[i]->setObjectName(QStringLiteral("lbTitle%1").arg(i));
        titles_[i]->hide();
    }
    rows_.resize(kMaxRows);
    // A Row starts with Q position 0, which is not used as the start value; Q() falls back to this
    // same constant for a row out of range.
    for (Row& row : rows_) row.qPosition = kBandQStartPosition;
}

// The number of built rows only grows: going from 7 to 10 builds rows 7, 8 and 9, and a later
// smaller count leaves them in place for Relayout to hide.
void PeqBandTable::EnsureRows(int count) {
    if (count <= builtRows_) return;
    for (int row = builtRows_; row < count; ++row) BuildRow(row);
    // Must be stored before the calls below, since each of them loops up to builtRows_ and would
    // otherwise pass over the new rows.
    builtRows_ = count;
    FillTypeLists();
    StyleLabels();
    PaintEdits();
    PaintBypassButtons();
}

// The base class deletes the child controls after rows_ has been destroyed, so a late Committed
// would run CommitTyped on rows that are gone. Rows without controls hold null pointers and are
// skipped.
PeqBandTable::~PeqBandTable() {
    // The edits outlive this object for a moment while the children are deleted; losing the focus
    // then must not reach back into it.
    for (Row& row : rows_) {
        for (BandValueEdit* edit : row.edits) {
            if (edit) disconnect(edit, nullptr, this, nullptr);
        }
        for (BandSpinner* spinner : row.spinners) {
            if (spinner) disconnect(spinner, nullptr, this, nullptr);
        }
    }
}

// Call it once per row, through EnsureRows. The controls take over whatever values setters stored
// earlier; the type list stays empty until EnsureRows fills it.
void PeqBandTable::BuildRow(int index) {
    Row& row = rows_[static_cast<std::size_t>(index)];
    row.number = RowElement(new QLabel(QString::number(index + 1), this), "lbNumber", index);
    row.number->setAlignment(Qt::AlignCenter);
    for (std::size_t c = 0; c < row.edits.size(); ++c) {
        auto column = static_cast<Column>(c);
        row.edits[c] = RowElement(new BandValueEdit(this), kEditRoles[c], index);
        connect(row.edits[c], &BandValueEdit::Committed, this, [this, index, column] { CommitTyped(index, column); });
        // The event is valid only during the press, so its data is read at once and passed on as
        // plain values.
        connect(row.edits[c], &BandValueEdit::Pressed, this, [this, index](QMouseEvent* event) {
            MakeCurrent(index);
            QPoint at = event->position().toPoint();
            emit EditPressed(index, event->button(), event->modifiers(), at.x(), at.y());
        });
    }
    // With the step buttons hidden none are made here; SetStepButtonsVisible adds them later.
    if (stepButtonsVisible_) BuildSpinners(index);
    for (std::size_t c = 0; c < row.edits.size(); ++c) ShowPosition(index, static_cast<Column>(c));

    row.type = RowElement(new QComboBox(this), "cbType", index);
    row.type->installEventFilter(this);
    row.type->setFocusPolicy(Qt::StrongFocus);  // a wheel turn over the list does not take the focus
    // A new item chosen by the user (list, keys, wheel) or set on the list from outside; the editor's
    // own writes announce themselves.
    connect(row.type, &QComboBox::currentIndexChanged, this, [this, index](int item) {
        // Without this test, clearing a list in FillTypeLists would report item -1, store type 0
        // and lose the row's type before it could be selected again.
        if (writingTypes_) return;
        // A list left without a selection from outside reports -1, which is kept as type 0.
        rows_[static_cast<std::size_t>(index)].typeIndex = std::max(0, item);
        MakeCurrent(index);
        RaiseChange();
    });
    row.bypass = RowElement(new QPushButton(this), "btBypass", index);
    row.bypass->setCheckable(true);
    row.bypass->setChecked(row.bypassed);
    // Qt emits clicked for a click but not for setChecked, so the setters can update the button
    // without a second notification.
    connect(row.bypass, &QPushButton::clicked, this, [this, index](bool on) {
        rows_[static_cast<std::size_t>(index)].bypassed = on;
        MakeCurrent(index);
        RaiseChange();
    });
}

void PeqBandTable::BuildSpinners(int index) {
    Row& row = rows_[static_cast<std::size_t>(index)];
    for (std::size_t c = 0; c < row.spinners.size(); ++c) {
        // Existing spinners are kept, so this may be called again for a row that already has them.
        if (row.spinners[c]) continue;
        auto column = static_cast<Column>(c);
        row.spinners[c] = RowElement(new BandSpinner(this), kSpinnerRoles[c], index);
        connect(row.spinners[c], &BandSpinner::Stepped, this, [this, index, column](int step) { Step(index, column, step); });
    }
}

void PeqBandTable::showEvent(QShowEvent* event) {
    // rowCount_ starts at 50, so a table shown before SetRowCount was called builds all fifty rows
    // here.
    EnsureRows(rowCount_);
    Relayout();
    QGroupBox::showEvent(event);
}

// Null while the row has no controls. The row is not checked, so callers must pass a valid one.
BandValueEdit* PeqBandTable::Edit(int row, Column column) const {
    return rows_[static_cast<std::size_t>(row)].edits[static_cast<std::size_t>(column)];
}

// --- Reading

double PeqBandTable::Frequency(int row) const {
    return BandFreqFromPosition(ValidRow(row) ? rows_[static_cast<std::size_t>(row)].freqPosition : 0);
}

double PeqBandTable::Q(int row) const {
    return QFromIndex(ValidRow(row) ? rows_[static_cast<std::size_t>(row)].qPosition : kBandQStartPosition);
}

double PeqBandTable::Gain(int row) const {
    // Position -35 reads as -3.5 dB.
    return ValidRow(row) ? rows_[static_cast<std::size_t>(row)].gainPosition * 0.1 : 0.0;
}

int PeqBandTable::Type(int row) const { return ValidRow(row) ? rows_[static_cast<std::size_t>(row)].typeIndex : 0; }

bool PeqBandTable::Bypassed(int row) const { return ValidRow(row) && rows_[static_cast<std::size_t>(row)].bypassed; }

// --- Writing

void PeqBandTable::SetFrequency(int row, double hz) {
    if (!ValidRow(row)) return;
    // Only the position is kept, so Frequency() returns the value of that position, which need not
    // be the exact hz passed in.
    rows_[static_cast<std::size_t>(row)].freqPosition = FreqPositionFromHz(hz);
    ShowPosition(row, Column::Freq);
    RaiseChange();
}

void PeqBandTable::SetQ(int row, double qIndex) {
    if (!ValidRow(row)) return;
    rows_[static_cast<std::size_t>(row)].qPosition = QPositionFromValue(qIndex);
    ShowPosition(row, Column::Q);
    RaiseChange();
}

void PeqBandTable::SetGain(int row, double db) {
    if (!ValidRow(row)) return;
    rows_[static_cast<std::size_t>(row)].gainPosition = GainPositionFromDb(db);
    ShowPosition(row, Column::Gain);  // the text shows the gain the row now holds
    RaiseChange();
}

void PeqBandTable::SetType(int row, int type) {
    if (!ValidRow(row)) return;
    if (type >= 0 && type < kTypeCount) SelectType(row, type);
    // Raised even when the type was out of range and nothing was written.
    RaiseChange();
}

void PeqBandTable::SetBypassed(int row, bool on) {
    if (!ValidRow(row)) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    r.bypassed = on;
    if (r.bypass) r.bypass->setChecked(on);
    RaiseChange();
}

// All five values are stored before the single notification, so a listener never reads a
// half-written band, as it could between calls of the separate setters.
void PeqBandTable::SetBand(int row, int type, bool bypass, double gainDb, double qIndex, double hz) {
    if (!ValidRow(row)) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    r.freqPosition = FreqPositionFromHz(hz);
    r.gainPosition = GainPositionFromEqParam(gainDb);
    if (type >= 0 && type < kTypeCount) SelectType(row, type);
    r.bypassed = bypass;
    if (r.bypass) r.bypass->setChecked(bypass);
    r.qPosition = QPositionFromValue(qIndex);
    for (std::size_t c = 0; c < r.edits.size(); ++c) ShowPosition(row, static_cast<Column>(c));
    RaiseChange();
}

// Goes one way, from position to text. Setting the text does not emit Committed, so this cannot
// lead back into CommitTyped.
void PeqBandTable::ShowPosition(int row, Column column) {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    std::string text;
    switch (column) {
        case Column::Freq:
            text = BandFrequencyText(r.freqPosition);
            break;
        case Column::Q:
            text = BandQText(r.qPosition);
            break;
        case Column::Gain:
            text = BandGainPositionText(r.gainPosition);
            break;
    }
    if (BandValueEdit* edit = Edit(row, column)) edit->setText(QString::fromStdString(text));
}

// --- The user's actions in a row

void PeqBandTable::CommitTyped(int row, Column column) {
    // Runs on every Committed, so merely leaving an edit makes its row current and raises Changed,
    // even if nothing was typed.
    Row& r = rows_[static_cast<std::size_t>(row)];
    BandValueEdit* edit = Edit(row, column);
    // The entry rules read 8-bit text; a character outside Latin-1 becomes "?" and is refused.
    QByteArray bytes = edit->text().toLatin1();
    // The view points into bytes, which therefore has to outlive the commit calls below.
    std::string_view typed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    int* position = nullptr;
    EntryResult result;
    switch (column) {
        case Column::Freq:
            position = &r.freqPosition;
            result = CommitBandFrequency(typed, *position);
            break;
        case Column::Q:
            position = &r.qPosition;
            result = CommitBandQ(typed, *position);
            break;
        case Column::Gain:
            position = &r.gainPosition;
            result = CommitBandGain(typed, *position);
            break;
    }
    // A refused entry leaves the row's position alone, but the edit's text is replaced by the
    // result's text in either case.
    if (result.outcome != EntryOutcome::Refused) *position = result.position;
    edit->setText(QString::fromStdString(result.text));
    if (result.caretToEnd) edit->setCursorPosition(static_cast<int>(edit->text().size()));
    // On a click from an edit in row 2 into one in row 5, the lost focus commits row 2 and makes
    // it current first; the press then makes row 5 current.
    MakeCurrent(row);
    RaiseChange();
}

// Pressing a step button takes the focus from the edit, so text still being typed is committed
// before the step is added. At a limit the position stays, as with gain 120 + 1 giving 120, yet
// the change is still announced.
void PeqBandTable::Step(int row, Column column, int step) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case Column::Freq:
            r.freqPosition = std::clamp(r.freqPosition + step, kBandFreqMinPosition, kBandFreqMaxPosition);
            break;
        case Column::Q:
            r.qPosition = std::clamp(r.qPosition + step, kBandQMinPosition, kBandQMaxPosition);
            break;
        case Column::Gain:
            r.gainPosition = std::clamp(r.gainPosition + step, kBandGainMinPosition, kBandGainMaxPosition);
            break;
    }
    ShowPosition(row, column);
    MakeCurrent(row);
    RaiseChange();
}

void PeqBandTable::MakeCurrent(int row) {
    // The owner shows the new current row in green when it selects it (SetCurrentRow).
    currentRow_ = row;
}

// The buttons are painted first so that listeners find them matching the values. A setter called
// from a handler of Changed emits Changed again, so such a handler must guard against a loop.
void PeqBandTable::RaiseChange() {
    PaintBypassButtons();
    emit Changed();
}

bool PeqBandTable::eventFilter(QObject* watched, QEvent* event) {
    // BuildRow puts this filter on each type list; returning true ends the wheel event before the
    // list can act on it.
    if (event->type() == QEvent::Wheel && typeWheelIgnored_ && qobject_cast<QComboBox*>(watched)) return true;
    return QGroupBox::eventFilter(watched, event);
}

// --- Selection and appearance

void PeqBandTable::SetCurrentRow(int row) {
    // A row without controls may be chosen too; its edits turn green when EnsureRows builds them
    // and calls PaintEdits.
    if (row == -1) {
        greenRow_ = -1;
    } else if (ValidRow(row)) {
        currentRow_ = row;
        greenRow_ = row;
    } else {
        return;
    }
    PaintEdits();
}

void PeqBandTable::ClearCurrentRow() {
    currentRow_ = kNoRow;
    greenRow_ = -1;
    PaintEdits();
}

// Rows beyond the count keep their values and controls and come back unchanged when the count
// grows. Building comes before Relayout, which places only rows that have controls.
void PeqBandTable::SetRowCount(int count) {
    rowCount_ = std::clamp(count, 0, kMaxRows);
    EnsureRows(rowCount_);
    Relayout();
    RaiseChange();
}

void PeqBandTable::SetStepButtonsVisible(bool visible) {
    stepButtonsVisible_ = visible;
    if (visible) {
        // Rows built while the buttons were hidden have none, so every built row is visited.
        // Hiding deletes nothing; Relayout hides the spinners and widens the edits.
        for (int row = 0; row < builtRows_; ++row) BuildSpinners(row);
    }
    Relayout();
}

void PeqBandTable::SetTitleVisible(bool visible) {
    titleVisible_ = visible;
    Relayout();
}

void PeqBandTable::SetLabelColour(const QColor& colour) {
    labelColour_ = colour;
    StyleLabels();
    Relayout();
}

void PeqBandTable::SetEditBackColour(const QColor& colour) {
    editBackColour_ = colour;
    PaintEdits();
    Relayout();
}

void PeqBandTable::SetBypassBackColour(const QColor& colour) {
    bypassBackColour_ = colour;
    PaintBypassButtons();
    Relayout();
}

void PeqBandTable::SetTopBottomSpace(int space) {
    topBottomSpace_ = space;
    Relayout();
}

void PeqBandTable::SetEqTypeString(const QString& text, int type) {
    // Only stored here; the lists show it at the next FillTypeLists, which a resize also triggers
    // through Relayout.
    if (type >= 0 && type < kTypeCount) typeTexts_[static_cast<std::size_t>(type)] = text;
}

void PeqBandTable::SetBypassString(const QString& text) {
    bypassText_ = text;
}

void PeqBandTable::ChangeLanguage() {
    FillTypeLists();
}

// The caller has checked both arguments. For a row without controls the type is only stored, and
// FillTypeLists selects it once the list exists.
void PeqBandTable::SelectType(int row, int type) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    r.typeIndex = type;
    if (!r.type) return;
    writingTypes_ = true;
    r.type->setCurrentIndex(type);
    writingTypes_ = false;
}

void PeqBandTable::FitTypeFont() {
    // Row 0's list stands for all of them, as Relayout gives them the same size; without a built
    // row there is nothing to measure.
    if (builtRows_ == 0) return;
    QComboBox* list = rows_[0].type;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = QRect(QPoint(0, 0), list->size());
    // The style draws the text a few pixels inside its field.
    const int room =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - kTextInset;
    // Starting from the table's own font, not the list's present one, lets the text grow again
    // when the table gets wider.
    QFont fitted = font();
    auto widest = [&fitted, this] {
        QFontMetrics metrics(fitted);
        int most = 0;
        for (const QString& text : typeTexts_) most = std::max(most, metrics.horizontalAdvance(text));
        return most;
    };
    // The font shrinks in half points and the size is tested before each step: 9 can go down to
    // 6.5, while 8.25 can end at 6.25. A name still too wide then stays so. A font set in pixels
    // reports a point size of -1 and is left unchanged.
    while (room > 0 && fitted.pointSizeF() > kSmallestTypeFont && widest() > room) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    for (int row = 0; row < builtRows_; ++row) rows_[static_cast<std::size_t>(row)].type->setFont(fitted);
}

// Rebuilds each list from the texts and selects the row's stored type again, so a change of
// language does not change any band.
void PeqBandTable::FillTypeLists() {
    QStringList texts(typeTexts_.begin(), typeTexts_.end());
    writingTypes_ = true;
    for (int index = 0; index < builtRows_; ++index) {
        Row& row = rows_[static_cast<std::size_t>(index)];
        row.type->clear();
        row.type->addItems(texts);
        row.type->setCurrentIndex(row.typeIndex);
        row.bypass->setText(bypassText_);
    }
    writingTypes_ = false;
    FitTypeFont();
}

void PeqBandTable::PaintEdits() {
    const QString normal = QStringLiteral("QLineEdit { background-color: %1; }").arg(Rgb(editBackColour_));
    const QString current = QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                .arg(Rgb(editBackColour_), Rgb(kCurrentRowColour));
    for (int row = 0; row < builtRows_; ++row) {
        for (BandValueEdit* edit : rows_[static_cast<std::size_t>(row)].edits) {
            // With greenRow_ at -1 no row matches and all edits get the normal sheet.
            ApplyStyle(edit, row == greenRow_ ? current : normal);
        }
    }
}

void PeqBandTable::PaintBypassButtons() {
    const QString sheet = QStringLiteral(
        "QPushButton { background-color: %1; border: 1px solid rgb(128,128,128); border-radius: 2px; }"
        "QPushButton:pressed { border: 2px inset rgb(96,96,96); }");
    for (int index = 0; index < builtRows_; ++index) {
        const Row& row = rows_[static_cast<std::size_t>(index)];
        // The sheet stays a pattern; arg returns a filled copy for each row.
        ApplyStyle(row.bypass, sheet.arg(Rgb(row.bypassed ? kBypassedColour : bypassBackColour_)));
    }
}

void PeqBandTable::StyleLabels() {
    for (int row = 0; row < builtRows_; ++row) {
        const response::Rgb number = response::MarkerColour(row);  // the colour of the row's marker
        const QColor colour(number.red, number.green, number.blue);
        ApplyStyle(rows_[static_cast<std::size_t>(row)].number,
                   QStringLiteral("QLabel { color: %1; background-color: %2; font-size: 12pt; }")
                       .arg(Rgb(colour), Rgb(labelColour_)));
    }
}

// --- Layout: five columns of width c = (W - 68) / 5 after the row numbers; the rows share the
// height left by the top and bottom space and the titles.

void PeqBandTable::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Relayout();
}

void PeqBandTable::Relayout() {
    // A width of 568 gives c = 100: the edits start at 40, 148 and 256, the type list at 364 and
    // the bypass button at 478, ending at 564.
    const int c = std::max(0, (width() - 68) / 5);
    const int titleHeight = titleVisible_ ? kTitleHeight : 0;
    // A height of 255 with space 15, no titles and 7 rows gives h = 224 / 7 = 32, so elements are
    // capped at 22 and rows start 32 apart. With 50 rows h is 4 and elements are 1 high. The inner
    // max avoids a division by zero when no row is visible.
    const int h = std::max(0, (height() - topBottomSpace_ - titleHeight - 16) / std::max(1, rowCount_));
    const int elementHeight = std::clamp(h - 3, 1, kLongestElement);

    titles_[0]->setGeometry(12, topBottomSpace_ + 2, 20, kTitleHeight);
    for (int i = 1; i < static_cast<int>(titles_.size()); ++i) {
        // With c = 100 titles 1 and 2 start at 41 and 149, one pixel right of their edits.
        titles_[static_cast<std::size_t>(i)]->setGeometry(8 * i + (i - 1) * c + 33, topBottomSpace_ + 2,
                                                          std::max(0, c - 15), kTitleHeight);
    }
    for (QLabel* title : titles_) title->setVisible(titleVisible_);

    // With c = 100 the edit is 84 wide and the spinner takes the last 15, leaving one pixel
    // between them.
    const int editWidth = stepButtonsVisible_ ? std::max(0, c - kSpinnerWidth - 1) : c;
    for (int j = 0; j < builtRows_; ++j) {
        Row& row = rows_[static_cast<std::size_t>(j)];
        const bool shown = j < rowCount_;
        const int top = topBottomSpace_ + titleHeight + h * j + 8;
        row.number->setGeometry(12, top, 20, std::max(1, elementHeight - 2));
        for (std::size_t k = 0; k < row.edits.size(); ++k) {
            const int x = 40 + static_cast<int>(k) * (8 + c);
            row.edits[k]->setGeometry(x, top - 1, editWidth, elementHeight);
            // Null if the step buttons have not been shown since the row was built.
            if (BandSpinner* spinner = row.spinners[k]) {
                spinner->setGeometry(x + c - kSpinnerWidth, top - 1, kSpinnerWidth, elementHeight);
                spinner->setVisible(shown && stepButtonsVisible_);
            }
        }
        row.type->setGeometry(64 + 3 * c, top - 1, c + 8, elementHeight);
        row.bypass->setGeometry(78 + 4 * c, top - 1, std::max(0, c - 14), elementHeight);
        // The spinners are left out because their visibility also depends on stepButtonsVisible_.
        for (QWidget* element : std::initializer_list<QWidget*>{row.number, row.edits[0], row.edits[1],
                                                                row.edits[2], row.type, row.bypass}) {
            element->setVisible(shown);
        }
    }
    // Has to come last, since FitTypeFont measures a list at the size it was just given.
    FillTypeLists();
}

}  // namespace korvade
