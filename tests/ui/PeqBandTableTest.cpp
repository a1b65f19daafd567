/*
 * Exercises the equaliser band table as a widget on its own, with no main window or unit behind
 * it. Values go in through the table's setters or through simulated keys, clicks and wheel turns
 * on its child controls; the tests then compare the text shown, the value read back and the number
 * of Changed signals. The central rule is that an action on an existing row announces itself
 * exactly once, even when the input is refused or alters nothing. The counter lives in the fixture
 * and setters raise it too, so tests that prepare rows set it back to zero before the action they
 * measure.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "model/FrequencyScales.h"
#include "text/TextTables.h"
#include "ui/widgets/PeqRowControls.h"
#include "ui/widgets/PeqBandTable.h"

namespace korvade {
namespace {

// Makes the application object before the fixture's widgets.
struct GuiApplicationFirst {
    // This works because base classes are constructed before members: editor_ is a widget, and Qt
    // does not allow a widget to be made before the application object.
    GuiApplicationFirst() { test::EnsureGuiApplication(); }
};

// The band table as an output shows it: seven rows, counting change notifications.
class PeqEditorTest : public ::testing::Test, private GuiApplicationFirst {
  protected:
    PeqEditorTest() {
        editor_.SetRowCount(7);
        editor_.resize(700, 230);
        // Connected after SetRowCount, which announces a change itself, so every test starts with
        // a count of zero. The mouse press and wheel tests rely on that and never reset it.
        QObject::connect(&editor_, &PeqBandTable::Changed, [this] { ++changes_; });
    }

    // Controls are named by role plus zero-based row, so "edFreq" and 4 find "edFreq4". A missing
    // control records a failure without ending the test, and null is returned.
    template <typename T>
    T* Find(const char* role, int row) {
        T* widget = editor_.findChild<T*>(QLatin1String(role) + QString::number(row));
        EXPECT_NE(widget, nullptr) << role << row;
        return widget;
    }

    // Shows the editor in an active window, so that the focus moves as for a user.
    void Activate() {
        editor_.show();
        QApplication::setActiveWindow(&editor_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor_));
    }

    // A row counts as green only if all three of its edits have the colour. A widget may not have
    // its final palette until it is polished, normally when first shown, so polishing is forced to
    // let the check work on a hidden editor.
    bool IsGreen(int row) {
        for (const char* role : {"edFreq", "edQ", "edGain"}) {
            QLineEdit* edit = Find<QLineEdit>(role, row);
            edit->ensurePolished();
            if (edit->palette().color(QPalette::Text) != PeqBandTable::kCurrentRowColour) return false;
        }
        return true;
    }

    // Looks only at rows below RowCount(), so a current row that is not shown yet does not appear
    // in the result.
    std::vector<int> GreenRows() {
        std::vector<int> rows;
        for (int row = 0; row < editor_.RowCount(); ++row) {
            if (IsGreen(row)) rows.push_back(row);
        }
        return rows;
    }

    QColor BypassColour(int row) {
        QPushButton* button = Find<QPushButton>("btBypass", row);
        button->ensurePolished();
        return button->palette().color(QPalette::Button);
    }

    PeqBandTable editor_;
    // Changed signals since the fixture was built or a test last set this to zero.
    int changes_ = 0;
};

TEST_F(PeqEditorTest, RowsStartAtTheirDocumentedValuesAndLayOutInFiveColumns) {
    EXPECT_EQ(editor_.RowCount(), 7);
    EXPECT_EQ(Find<QLineEdit>("edFreq", 4)->text(), "1.00KHz");
    EXPECT_EQ(Find<QLineEdit>("edQ", 4)->text(), "1.26");
    EXPECT_EQ(Find<QLineEdit>("edGain", 4)->text(), "0dB");
    // Rows count from zero in the code but from one on screen.
    EXPECT_EQ(Find<QLabel>("lbNumber", 4)->text(), "5");
    EXPECT_EQ(Find<QComboBox>("cbType", 4)->itemText(3), " Low Cut    ");
    EXPECT_EQ(Find<QPushButton>("btBypass", 4)->text(), "   BYPASS   ");
    EXPECT_DOUBLE_EQ(editor_.Frequency(4), 1000.0);
    EXPECT_DOUBLE_EQ(editor_.Q(4), 1.26);
    EXPECT_EQ(editor_.CurrentRow(), 0);

    // 700 x 230 with 7 rows: columns of (700 - 68) / 5 = 126, rows of (230 - 15 - 16) / 7 = 28.
    editor_.show();
    EXPECT_EQ(Find<QLabel>("lbNumber", 1)->geometry().topLeft(), QPoint(12, 15 + 28 + 8));
    EXPECT_EQ(Find<QLineEdit>("edFreq", 1)->x(), 40);
    EXPECT_EQ(Find<QLineEdit>("edFreq", 1)->y(), 15 + 28 + 7);
    // Each column starts its width plus a gap of 8 after the one before: 40 + 126 + 8 = 174, then
    // 308 for the gain and 442 for the type list.
    EXPECT_EQ(Find<QLineEdit>("edQ", 1)->x(), 48 + 126);
    EXPECT_EQ(Find<QLineEdit>("edGain", 1)->x(), 56 + 252);
    // The list is 8 wider than its column, 126 + 8 = 134, so it ends at 576, six pixels before the
    // bypass button at 582.
    EXPECT_EQ(Find<QComboBox>("cbType", 1)->geometry(), QRect(64 + 378, 50, 134, 22));
    EXPECT_EQ(Find<QPushButton>("btBypass", 1)->geometry(), QRect(78 + 504, 50, 112, 22));
    EXPECT_TRUE(Find<QLineEdit>("edGain", 6)->isVisible());
    // Row 8 is not shown (its controls are not even made until it is).
    auto* beyond = editor_.findChild<QLineEdit*>(QStringLiteral("edGain7"));
    EXPECT_TRUE(beyond == nullptr || !beyond->isVisible());
    EXPECT_TRUE(Find<QWidget>("udQ", 6)->isVisible());
    editor_.SetStepButtonsVisible(false);
    EXPECT_FALSE(Find<QWidget>("udQ", 6)->isVisible());
}

TEST_F(PeqEditorTest, ResizingKeepsEveryRowsType) {
    // Each row gets its own number as type, so a type that is lost or handed to another row shows
    // up.
    for (int row = 0; row < 7; ++row) editor_.SetType(row, row);
    editor_.resize(820, 300);
    editor_.show();
    for (int row = 0; row < 7; ++row) EXPECT_EQ(editor_.Type(row), row);
    // (820 - 68) / 5 gives columns of 150 after the fraction is dropped.
    EXPECT_EQ(Find<QLineEdit>("edQ", 0)->x(), 48 + 150);
}

// A narrow table draws its type names in a smaller font instead of cutting them; a wide one keeps
// the table's font.
TEST_F(PeqEditorTest, TypeNamesAreShownWholeInANarrowTable) {
    for (int type = 0; type < 7; ++type) editor_.SetEqTypeString(QStringLiteral("High Shelf %1").arg(type), type);
    // The new names reach the lists only through this call.
    editor_.ChangeLanguage();
    auto* list = Find<QComboBox>("cbType", 0);
    // Measures against the text field the style leaves inside the frame and beside the arrow; the
    // full width of the list would count space the name cannot use.
    auto fits = [list] {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        int field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
        return QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("High Shelf 6")) < field;
    };
    editor_.show();  // a hidden widget is laid out only when shown
    editor_.resize(460, 230);
    // (460 - 68) / 5 is 78, which makes the list 86 wide.
    EXPECT_EQ(list->width(), (460 - 68) / 5 + 8);
    EXPECT_TRUE(fits());
    EXPECT_LT(list->font().pointSizeF(), editor_.font().pointSizeF());
    editor_.resize(900, 230);
    EXPECT_TRUE(fits());
    // The size must come back exactly, so a font shrunk for a narrow table may not serve as the
    // starting point for the next layout.
    EXPECT_EQ(list->font().pointSizeF(), editor_.font().pointSizeF());
}

enum class Column { Freq, Q, Gain };
// The two ways to finish an entry; both must give the same result.
enum class Trigger { Enter, Leave };

// One typed entry and its outcome. Accepted text moves to a step of the scale: 1.5k becomes
// 1.52KHz, and a gain of -3.47 loses its last digit and becomes -3.4. Values beyond the range stop
// at its end, as a Q of 500 does at 128.00. Refused text brings back the starting value; a Q of
// "0" is refused this way, while "0.0" is taken and raised to 0.40.
struct TypedCase {
    Column column;
    const char* typed;
    const char* shown;
    double value;  // frequency in Hz, Q, gain in dB after the entry
};

// Every case starts from 1.00KHz, Q 1.26 (index 20) and -3.5dB in row 2.
const std::vector<TypedCase> kTypedCases{
    {Column::Freq, "1.5k", "1.52KHz", 1515.716566510398},  // index 188
    {Column::Freq, "1.5kHz", "1.52KHz", 1515.716566510398},
    {Column::Freq, "977hz", "977.2Hz", 977.1599684},
    {Column::Freq, "abc", "1.00KHz", 1000.0},
    {Column::Freq, "0", "1.00KHz", 1000.0},
    {Column::Freq, "", "1.00KHz", 1000.0},
    {Column::Q, "0", "1.26", 1.26},
    {Column::Q, "0.0", "0.40", 0.40},
    {Column::Q, "1.1", "1.12", 1.12},
    {Column::Q, "500", "128.00", 128.0},
    {Column::Q, "x", "1.26", 1.26},
    {Column::Gain, "0", "0dB", 0.0},
    {Column::Gain, "-3.47dB", "-3.4dB", -3.4},
    {Column::Gain, "15", "12dB", 12.0},
    {Column::Gain, "1.2.3", "-3.5dB", -3.5},
    {Column::Gain, "3-2", "-3.5dB", -3.5},
    {Column::Gain, "4.", "-3.5dB", -3.5},
};

TEST_F(PeqEditorTest, TypedEntryOnEnterAndOnLeavingTheEdit) {
    // Leaving an edit is detected through the focus, which moves reliably only in an active
    // window.
    Activate();
    QPushButton* elsewhere = Find<QPushButton>("btBypass", 6);
    for (Trigger trigger : {Trigger::Enter, Trigger::Leave}) {
        for (const TypedCase& c : kTypedCases) {
            SCOPED_TRACE(std::string(c.typed) + (trigger == Trigger::Enter ? " (Enter)" : " (leaving)"));
            // Takes the focus out of the edit used by the previous case, so that its leaving is
            // over before the row is set up and the counter is reset.
            elsewhere->setFocus();
            editor_.SetBand(2, 0, false, -3.5, 20, 1000.0);
            // Row 0 is made current so that the later check proves the entry itself moved the
            // current row to 2.
            editor_.SetCurrentRow(0);
            const char* role = c.column == Column::Freq ? "edFreq" : c.column == Column::Q ? "edQ" : "edGain";
            QLineEdit* edit = Find<QLineEdit>(role, 2);
            edit->setFocus();
            ASSERT_TRUE(edit->hasFocus());
            // Reset only now, because SetBand above announces a change as well.
            changes_ = 0;

            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            // Typing alone announces nothing; the text is taken on Enter or on leaving.
            EXPECT_EQ(changes_, 0);
            if (trigger == Trigger::Enter) {
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                elsewhere->setFocus();
            }

            // Refused and empty entries count once too, since the row was worked in even though
            // its value stayed.
            EXPECT_EQ(changes_, 1);
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(editor_.CurrentRow(), 2);
            double value = c.column == Column::Freq ? editor_.Frequency(2)
                           : c.column == Column::Q  ? editor_.Q(2)
                                                    : editor_.Gain(2);
            EXPECT_NEAR(value, c.value, 1e-4);
        }
    }
    // The other values of the row stay as they were.
    EXPECT_EQ(Find<QLineEdit>("edFreq", 2)->text(), "1.00KHz");
}

TEST_F(PeqEditorTest, RefusedTextPutsTheCaretAtTheEnd) {
    QLineEdit* edit = Find<QLineEdit>("edFreq", 3);
    edit->setText("abc");
    // Moved to the start so that position 7, the length of "1.00KHz", can only come from the
    // refusal.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(edit->text(), "1.00KHz");
    EXPECT_EQ(edit->cursorPosition(), 7);
}

// SetBand rounds the gain to the nearest tenth, so -2.47 becomes -25 tenths, whereas SetGain and
// typed text cut the rest off and turn -3.47 into -34. A gain of 30 stops at 120 tenths.
TEST_F(PeqEditorTest, SetEqParamValueRoundsTheGainToTenthsWithOneNotification) {
    struct Case {
        double db;
        int position;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{2.47, 25, "2.5dB"}, {2.45, 24, "2.4dB"}, {-2.47, -25, "-2.5dB"},
                                           {-11.7, -117, "-11.7dB"}, {30.0, 120, "12dB"}}) {
        SCOPED_TRACE(c.db);
        changes_ = 0;
        // The fifth argument is an index into the Q steps and not a Q: 20 stands for 1.26 in the
        // typed cases, and 35.9 comes back as 3.00.
        editor_.SetBand(5, 3, true, c.db, 35.9, FreqFromIndex(200));
        EXPECT_EQ(changes_, 1);
        EXPECT_DOUBLE_EQ(editor_.Gain(5), c.position * 0.1);
        EXPECT_EQ(Find<QLineEdit>("edGain", 5)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(editor_.Type(5), 3);
        EXPECT_TRUE(editor_.Bypassed(5));
        EXPECT_DOUBLE_EQ(editor_.Q(5), 3.00);
        EXPECT_DOUBLE_EQ(editor_.Frequency(5), FreqFromIndex(200));
        EXPECT_EQ(Find<QLineEdit>("edFreq", 5)->text(), "2.00KHz");
    }
    // Every gain code of the record comes back as its own position.
    for (int code = 0; code <= 240; ++code) {
        // Codes 0 to 240 cover -12dB to 12dB with 120 as 0dB; code 96, for instance, is -24 tenths
        // and must return as 96. A gain that slipped by one tenth here would alter a stored value
        // just by being shown.
        editor_.SetBand(1, 0, false, (code - 120) * 0.1, 25, 1000.0);
        ASSERT_DOUBLE_EQ(editor_.Gain(1), (code - 120) * 0.1) << code;
        ASSERT_EQ(CodeFromGain(editor_.Gain(1)), code);
    }
}

TEST_F(PeqEditorTest, SingleSettersEachAnnounceOnce) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> holds;
    };
    // The cases run in order on the same row, and "bad type" expects the 6 left by the case before
    // it. Values out of range still announce once: 19Hz goes to the lowest step, 60 rows become
    // 50, and the Q index 100.7 gives 128, the highest Q.
    const std::vector<Case> cases{
        {"freq", [&] { editor_.SetFrequency(4, 19.0); }, [&] { return editor_.Frequency(4) == FreqFromIndex(0); }},
        {"q", [&] { editor_.SetQ(4, 100.7); }, [&] { return editor_.Q(4) == 128.0; }},
        {"gain", [&] { editor_.SetGain(4, -3.47); }, [&] { return editor_.Gain(4) == -34 * 0.1; }},
        {"type", [&] { editor_.SetType(4, 6); }, [&] { return editor_.Type(4) == 6; }},
        {"bad type", [&] { editor_.SetType(4, 9); }, [&] { return editor_.Type(4) == 6; }},
        {"bypass", [&] { editor_.SetBypassed(4, true); }, [&] { return editor_.Bypassed(4); }},
        {"rows", [&] { editor_.SetRowCount(60); }, [&] { return editor_.RowCount() == 50; }},
    };
    for (const Case& c : cases) {
        changes_ = 0;
        c.set();
        EXPECT_EQ(changes_, 1) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
    }
    EXPECT_EQ(Find<QLineEdit>("edFreq", 4)->text(), "19.7Hz");
    EXPECT_EQ(Find<QLineEdit>("edQ", 4)->text(), "128.00");
    EXPECT_EQ(Find<QLineEdit>("edGain", 4)->text(), "-3.4dB");
    // A row outside the table is no row: nothing changes, nothing is announced.
    changes_ = 0;
    // The table now has its full 50 rows, 0 to 49, so 50 is the first number outside it.
    editor_.SetGain(50, 3.0);
    editor_.SetCurrentRow(50);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(editor_.CurrentRow(), 0);
}

TEST_F(PeqEditorTest, OnlyTheSelectedRowIsGreen) {
    EXPECT_TRUE(GreenRows().empty());
    editor_.SetCurrentRow(3);
    EXPECT_EQ(GreenRows(), std::vector<int>{3});
    // A row of -1 removes the green but keeps row 3 as the current one, unlike ClearCurrentRow
    // below, which forgets the row as well.
    editor_.SetCurrentRow(-1);
    EXPECT_EQ(editor_.CurrentRow(), 3);
    EXPECT_TRUE(GreenRows().empty());
    editor_.SetCurrentRow(3);
    EXPECT_EQ(GreenRows(), std::vector<int>{3});

    // Working in a row makes it current; the owner shows it in green when it selects it.
    QTest::mouseClick(Find<QPushButton>("btBypass", 5), Qt::LeftButton);
    EXPECT_EQ(editor_.CurrentRow(), 5);
    editor_.SetCurrentRow(5);
    EXPECT_EQ(GreenRows(), std::vector<int>{5});
    // A row not shown yet can be made current, and is the green one once it is shown.
    editor_.SetCurrentRow(15);
    // Row 15 is current but hidden, and the row that was green before must have lost its colour.
    EXPECT_TRUE(GreenRows().empty());
    editor_.SetRowCount(16);
    EXPECT_EQ(GreenRows(), std::vector<int>{15});
    // Clearing leaves no row current and none green, whichever rows are shown.
    editor_.ClearCurrentRow();
    EXPECT_EQ(editor_.CurrentRow(), PeqBandTable::kNoRow);
    EXPECT_TRUE(GreenRows().empty());
    // Showing all rows makes row 15 visible again, so a colour left behind on a hidden row would
    // be found.
    editor_.SetRowCount(PeqBandTable::kMaxRows);
    EXPECT_TRUE(GreenRows().empty());
}

TEST_F(PeqEditorTest, EveryActionInARowAnnouncesExactlyOnce) {
    // Puts the gain at its upper limit, which the "refused gain" and "gain up at the limit" cases
    // expect to find.
    editor_.SetGain(3, 12.0);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    // Needs no focus: the text is set directly, which does not commit it, and Return then hands it
    // to the table.
    auto edit = [&](const char* role, const char* typed) {
        QLineEdit* field = Find<QLineEdit>(role, 3);
        field->setText(QString::fromLatin1(typed));
        QTest::keyClick(field, Qt::Key_Return);
    };
    auto click = [&](const char* role, bool up) {
        auto* spinner = Find<BandSpinner>(role, 3);
        QTest::mouseClick(up ? spinner->Up() : spinner->Down(), Qt::LeftButton);
    };
    // Order matters, since each case starts from what the earlier ones left in row 3. "frequency
    // up" goes from step 200, set by "2k", to 201; "bypass off" undoes "bypass on"; "gain down"
    // leaves the limit of 12.0 for 119 tenths.
    const std::vector<Case> cases{
        {"valid frequency", [&] { edit("edFreq", "2k"); }, [&] { return editor_.Frequency(3) == FreqFromIndex(200); }},
        {"refused frequency", [&] { edit("edFreq", "2..k"); }, [&] { return editor_.Frequency(3) == FreqFromIndex(200); }},
        {"same Q again", [&] { edit("edQ", "1.26"); }, [&] { return editor_.Q(3) == 1.26; }},
        {"refused gain", [&] { edit("edGain", "-"); }, [&] { return editor_.Gain(3) == 12.0; }},
        {"type by key", [&] { QTest::keyClick(Find<QComboBox>("cbType", 3), Qt::Key_Down); },
         [&] { return editor_.Type(3) == 1; }},
        {"type set on the list", [&] { Find<QComboBox>("cbType", 3)->setCurrentIndex(4); },
         [&] { return editor_.Type(3) == 4; }},
        {"bypass on", [&] { QTest::mouseClick(Find<QPushButton>("btBypass", 3), Qt::LeftButton); },
         [&] { return editor_.Bypassed(3) && BypassColour(3) == PeqBandTable::kBypassedColour; }},
        {"bypass off", [&] { QTest::mouseClick(Find<QPushButton>("btBypass", 3), Qt::LeftButton); },
         [&] { return !editor_.Bypassed(3) && BypassColour(3) == editor_.BypassBackColour(); }},
        {"frequency up", [&] { click("udFreq", true); }, [&] { return editor_.Frequency(3) == FreqFromIndex(201); }},
        {"Q down", [&] { click("udQ", false); }, [&] { return editor_.Q(3) == 1.19; }},
        {"gain up at the limit", [&] { click("udGain", true); }, [&] { return editor_.Gain(3) == 12.0; }},
        {"gain down", [&] { click("udGain", false); }, [&] { return editor_.Gain(3) == 119 * 0.1; }},
    };
    for (const Case& c : cases) {
        // Done before the reset because another row has to be current for the last check to mean
        // anything, and the selection must not be counted with the action.
        editor_.SetCurrentRow(0);
        changes_ = 0;
        c.act();
        EXPECT_EQ(changes_, 1) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
        EXPECT_EQ(editor_.CurrentRow(), 3) << c.name;
    }
    EXPECT_EQ(Find<QLineEdit>("edFreq", 3)->text(), "2.05KHz");
    EXPECT_EQ(Find<QLineEdit>("edGain", 3)->text(), "11.9dB");
}

TEST_F(PeqEditorTest, BypassedRowsAreLightRed) {
    // A colour of the test's own, so that the rows without bypass are compared with a known value.
    editor_.SetBypassBackColour(QColor(192, 192, 192));
    // Row 2 is bypassed through the whole band and row 4 through the single setter; both ways must
    // colour the button.
    editor_.SetBand(2, 0, true, 0.0, 25, 1000.0);
    editor_.SetBypassed(4, true);
    for (int row = 0; row < 7; ++row) {
        bool bypassed = row == 2 || row == 4;
        EXPECT_EQ(BypassColour(row), bypassed ? PeqBandTable::kBypassedColour : QColor(192, 192, 192)) << row;
    }
}

TEST_F(PeqEditorTest, MousePressInAnEditReportsAfterTheRowBecameCurrent) {
    int reports = 0;
    QObject::connect(&editor_, &PeqBandTable::EditPressed,
                     [&](int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
                         // Counted because the checks in this handler would pass unnoticed if the
                         // signal never came.
                         ++reports;
                         EXPECT_EQ(row, 4);
                         // Checked inside the handler, since only there can it be seen that the
                         // row became current before the report went out.
                         EXPECT_EQ(editor_.CurrentRow(), 4);
                         EXPECT_EQ(button, Qt::RightButton);
                         EXPECT_EQ(modifiers, Qt::ShiftModifier);
                         // The position is relative to the edit that was pressed, not to the
                         // table.
                         EXPECT_EQ(QPoint(x, y), QPoint(10, 6));
                     });
    QTest::mousePress(Find<QLineEdit>("edGain", 4), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 6));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(changes_, 0);
}

TEST_F(PeqEditorTest, WheelOverATypeListChangesTheTypeUnlessIgnored) {
    editor_.show();
    QComboBox* list = Find<QComboBox>("cbType", 2);
    editor_.SetTypeWheelIgnored(true);
    auto turn = [&] {
        QPointF at(10, 10);
        // An angle of -120 is one notch towards the user, which moves a list to its next entry,
        // here from type 0 to 1.
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
    };
    turn();
    EXPECT_EQ(editor_.Type(2), 0);
    // The list would have changed its type on this turn, so both checks show that the table held
    // the event back.
    EXPECT_EQ(changes_, 0);

    // A table that leaves the wheel alone lets the list act on it.
    editor_.SetTypeWheelIgnored(false);
    turn();
    EXPECT_EQ(editor_.Type(2), 1);
    EXPECT_EQ(changes_, 1);
}

TEST_F(PeqEditorTest, ChangeLanguageRelabelsEveryRowAndKeepsTheTypes) {
    for (int row = 0; row < 7; ++row) editor_.SetType(row, row);
    editor_.SetBypassed(1, true);
    for (int type = 0; type < kEqTypeCount; ++type) {
        editor_.SetEqTypeString(
            QString::fromStdString(std::string(LookupText(language::German, kEqTypeKeys[static_cast<std::size_t>(type)]))),
            type);
    }
    editor_.SetBypassString(QString::fromStdString(std::string(LookupText(language::German, "SID_EQ_BYPASS"))));
    ASSERT_EQ(Find<QComboBox>("cbType", 0)->itemText(0), " Peak       ");  // shown only by ChangeLanguage
    // SetType and SetBypassed above have announced changes; from here on nothing may, because a
    // new language alters labels and no values.
    changes_ = 0;
    editor_.ChangeLanguage();
    // A new layout follows the relabelling, to show that it neither announces anything nor brings
    // back old names.
    editor_.resize(760, 240);
    EXPECT_EQ(changes_, 0);
    for (int row = 0; row < editor_.RowCount(); ++row) {
        QComboBox* list = Find<QComboBox>("cbType", row);
        // Relabelling must replace the seven names; adding to them would leave a longer list.
        ASSERT_EQ(list->count(), 7);
        EXPECT_EQ(list->itemText(0), "Glocke");
        EXPECT_EQ(list->itemText(3), "Tiefpass");
        EXPECT_EQ(list->itemText(4), "Hochpass");
        EXPECT_EQ(Find<QPushButton>("btBypass", row)->text(), "Bypass");
        EXPECT_EQ(editor_.Type(row), row < 7 ? row : 0) << row;
    }
    EXPECT_TRUE(editor_.Bypassed(1));
}

}  // namespace
}  // namespace korvade
