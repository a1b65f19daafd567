/*
 * Checks how the matrix view draws its routes and how clicks on it change the record.
 * MatrixLines() is first tested alone, as a function of a record, the extra height and the width.
 * The other tests run an editor window against a simulated unit: they set up the unit's record,
 * let WaitForReadAll() bring it into the window, then show the view. Changes to the unit's record
 * must therefore come before that wait. Edits travel the other way and are checked in the window's
 * record, in the bytes the unit received and in the unit's own record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "EditorFixture.h"
#include "sim/UnitFrame.h"
#include "sim/VirtualUnit.h"
#include "ui/views/MatrixLines.h"
#include "ui/views/MatrixView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/ViewTable.h"

namespace korvade {
namespace {

// The line colours of InA to InD in that order. They are compared exactly, even with single pixels
// of the drawn picture.
const QColor kPurple(128, 0, 128);
const QColor kOlive(128, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);

// Both arguments count from 0, the input becoming a letter and the output a number from 1: (1, 0)
// gives "rzbBMatrixOut1".
QString RouteButton(int input, int output) {
    return QStringLiteral("rzb%1MatrixOut%2").arg(QLatin1Char(static_cast<char>('A' + input))).arg(output + 1);
}

// Without extra height the rows lie at y 14, 75, 136 and 197. With 25 more per row they move to
// 14, 100, 186 and 272. The division comes before the multiplication: 3 x 103 / 4 would add 77 to
// the last row and not 75.
TEST(MatrixLinesTest, AnchorsMoveDownAQuarterOfTheExtraHeightPerRow) {
    PresetRecord record = DefaultRecord();
    // Replaces InD as the source of Out4, so InD has no line and InA has two. The list is ordered
    // by input, then by output, which the indexes below rely on.
    record.SetMatrixMask(7, 0b0001);  // InA into Out4 only
    std::vector<MatrixLine> lines = MatrixLines(record, 103, 200);
    ASSERT_EQ(lines.size(), 4u);
    // 103 / 4 is cut to 25.
    EXPECT_EQ(lines[0].from, QPoint(0, 14));
    EXPECT_EQ(lines[0].to, QPoint(200, 14));
    EXPECT_EQ(lines[1].to, QPoint(200, 272));  // InA to Out4: 197 + 3 x 25
    EXPECT_EQ(lines[1].colour, kPurple);
    EXPECT_EQ(lines[2].from, QPoint(0, 100));  // InB to Out2
    EXPECT_EQ(lines[3].from, QPoint(0, 186));  // InC to Out3
    EXPECT_EQ(lines[3].colour, kTeal);
}

// Adds to the editor fixture the means to compare two coordinate systems: lines are given relative
// to the paint box, panels are measured relative to the window.
class MatrixViewTest : public test::EditorFixture {
  protected:
    // Null when the view is not a MatrixView, which the first test using it asserts before going
    // on.
    MatrixView* Matrix() { return dynamic_cast<MatrixView*>(window_->View(view::Matrix)); }
    // The vertical middle of a channel's panel ("plMatrixInB", "plMatrixOut3") in the window.
    int PanelMiddle(const QString& name) {
        // Mapping to the window makes panels comparable whatever widget they sit in. A panel that
        // is not found gives -1.
        auto* panel = Find<QWidget>(name);
        return panel ? panel->mapTo(window_.get(), QPoint(0, panel->height() / 2)).y() : -1;
    }
    static QString InputPanel(int input) {
        return QStringLiteral("plMatrixIn%1").arg(QLatin1Char(static_cast<char>('A' + input)));
    }
    static QString OutputPanel(int output) { return QStringLiteral("plMatrixOut%1").arg(output + 1); }
    // Every line starts level with the middle of its input's panel and ends level with its output's.
    void ExpectLinesEndAtTheirPanels() {
        auto* box = Find<QWidget>(QStringLiteral("pbMatrix"));
        // Added to each line's y to reach window coordinates: a line at y 14 must meet a panel
        // whose middle lies 14 below the top of the box.
        const int top = box->mapTo(window_.get(), QPoint(0, 0)).y();
        for (const MatrixLine& line : Matrix()->Lines()) {
            EXPECT_EQ(top + line.from.y(), PanelMiddle(InputPanel(line.input))) << line.input << "->" << line.output;
            EXPECT_EQ(top + line.to.y(), PanelMiddle(OutputPanel(line.output))) << line.input << "->" << line.output;
            EXPECT_EQ(line.from.x(), 0);
            EXPECT_EQ(line.to.x(), box->width());
        }
    }
    // Starts from the design size, where the extra height is 0. The events are processed so that
    // the layout is done before a test measures positions.
    void ShowMatrixView() {
        window_->resize(1118, 720);
        window_->show();
        window_->ShowView(view::Matrix);
        QApplication::processEvents();
    }
};

TEST_F(MatrixViewTest, DefaultRecordRoutesEachInputStraightToItsOutput) {
    WaitForReadAll();
    ShowMatrixView();
    ASSERT_NE(Matrix(), nullptr);
    std::vector<MatrixLine> lines = Matrix()->Lines();
    ASSERT_EQ(lines.size(), 4u);
    const QColor colours[] = {kPurple, kOlive, kTeal, kMaroon};
    for (int i = 0; i < 4; ++i) {
        const MatrixLine& line = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.input, i);
        EXPECT_EQ(line.output, i);
        // Input and output of the same row share one height, so these four lines are level.
        EXPECT_EQ(line.to.y(), line.from.y());
        EXPECT_EQ(line.colour, colours[i]);
    }
    // The fourth row's height without extra height; it shows that the window really started at the
    // design size.
    EXPECT_EQ(lines.back().to.y(), 197);
    ExpectLinesEndAtTheirPanels();
    for (int output = 0; output < 4; ++output) {
        for (int input = 0; input < 4; ++input) {
            auto* button = Find<QPushButton>(RouteButton(input, output));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isChecked(), input == output) << RouteButton(input, output).toStdString();
        }
    }
    // The paint box lies between the input panels and the output panels.
    auto* box = Find<QWidget>(QStringLiteral("pbMatrix"));
    auto* out4 = Find<QWidget>(QStringLiteral("plMatrixOut4"));
    auto* inD = Find<QWidget>(QStringLiteral("plMatrixInD"));
    // right() is the last column inside a widget, so the neighbour starts one further. Equality
    // means neither gap nor overlap.
    EXPECT_EQ(inD->geometry().right() + 1, box->x());
    EXPECT_EQ(box->geometry().right() + 1, out4->x());
}

TEST_F(MatrixViewTest, RowsStayOnTheirLinesWhenTheWindowGrows) {
    unit_->Record().SetMatrixMask(7, 0b0011);  // InA and InB into Out4: lines across the rows too
    WaitForReadAll();
    ShowMatrixView();
    std::vector<int> before;
    for (int row = 0; row < 4; ++row) before.push_back(PanelMiddle(InputPanel(row)));
    window_->resize(1418, 720 + 163);
    // The view is placed by the extra height, so measuring has to wait until the window reports
    // the 163 added to 720.
    ASSERT_TRUE(test::WaitUntil([&] { return window_->ExtraHeight() == 163; }));
    QApplication::processEvents();
    auto* box = Find<QWidget>(QStringLiteral("pbMatrix"));
    // Row 0 serves as the base, so a shift of the whole page is allowed. Against it the rows must
    // move 0, 40, 80 and 120 further.
    for (int row = 0; row < 4; ++row) {
        // A quarter of the extra height, cut to 40, more per row.
        EXPECT_EQ(PanelMiddle(InputPanel(row)) - before[static_cast<std::size_t>(row)],
                  PanelMiddle(InputPanel(0)) - before[0] + 40 * row) << row;
        EXPECT_EQ(PanelMiddle(OutputPanel(row)), PanelMiddle(InputPanel(row))) << row;
    }
    ExpectLinesEndAtTheirPanels();
    for (const MatrixLine& line : Matrix()->Lines()) {
        if (line.output == 3) {
            EXPECT_EQ(line.to.y(), 197 + 3 * 40) << line.input;
        }
    }
    // A box lower than the last row's height, 317, would cut off the lines into Out4.
    EXPECT_GE(box->height(), 197 + 3 * 40);
}

TEST_F(MatrixViewTest, ReleasingEveryRouteOfAnOutputLeavesItWithoutLines) {
    unit_->Record().SetMatrixMask(5, 0b0110);  // InB and InC into Out2
    WaitForReadAll();
    window_->ShowView(view::Matrix);
    auto* fromB = Find<QPushButton>("rzbBMatrixOut2");
    auto* fromC = Find<QPushButton>("rzbCMatrixOut2");
    ASSERT_TRUE(fromB && fromC);
    ASSERT_TRUE(fromB->isChecked() && fromC->isChecked());
    // Takes bit 2 out of 0b0110, leaving InB's bit; the next click takes out bit 1 and leaves 0.
    fromC->click();
    EXPECT_EQ(window_->Unit().record.MatrixMask(5), 0b0010);
    fromB->click();
    EXPECT_EQ(window_->Unit().record.MatrixMask(5), 0);
    EXPECT_TRUE(UnitReceived("10 02 00 01 03 3A 05 00 10 03 3C")) << EditsSeen();  // Out2: no input
    std::vector<MatrixLine> lines = Matrix()->Lines();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const MatrixLine& line) { return line.output == 1; }));
    // The window's record changes within the click, while the unit's own record is compared only
    // after the traffic has been let through.
    Drain();
    EXPECT_EQ(unit_->Record().MatrixMask(5), 0);
}

TEST_F(MatrixViewTest, TheLaterInputIsDrawnOverTheEarlierOne) {
    WaitForReadAll();
    ShowMatrixView();
    Find<QPushButton>("rzbBMatrixOut1")->click();
    EXPECT_EQ(window_->Unit().record.MatrixMask(4), 0b0011);
    EXPECT_TRUE(UnitReceived("10 02 00 01 03 3A 04 03 10 03 3E")) << EditsSeen();  // Out1: InA and InB
    std::vector<MatrixLine> lines = Matrix()->Lines();
    // Gives the position in the list and not just the line, because the list order is the drawing
    // order and the positions are compared below.
    auto intoOut1 = [&](int input) {
        return std::find_if(lines.begin(), lines.end(),
                            [input](const MatrixLine& l) { return l.input == input && l.output == 0; });
    };
    ASSERT_NE(intoOut1(0), lines.end());
    ASSERT_NE(intoOut1(1), lines.end());
    EXPECT_LT(intoOut1(0), intoOut1(1));
    EXPECT_EQ(intoOut1(1)->to, intoOut1(0)->to);

    // Where the two lines meet, the paint box shows InB's olive.
    auto* box = Find<QWidget>(QStringLiteral("pbMatrix"));
    QImage image = box->grab().toImage();
    // InB's line climbs from y 75 to 14 at the right edge. Two pixels before the edge it covers
    // InA's; at a quarter of the width it is still near y 60, so purple shows there.
    EXPECT_EQ(image.pixelColor(box->width() - 2, 14), kOlive);
    EXPECT_EQ(image.pixelColor(box->width() / 4, 14), kPurple);
    EXPECT_EQ(image.pixelColor(box->width() / 2, 136), kTeal);
}

TEST_F(MatrixViewTest, NamesAreShownWholeAndNeverRunIntoTheNextField) {
    PresetRecord& record = unit_->Record();
    // Eight letters fill the field completely and leave no terminating zero. Reading on to the
    // next zero would show "MainLeftC".
    std::memcpy(record.Name(5).data(), "MainLeft", 8);
    record.SetMatrixMask(5, 0x0043);  // the byte after the name is 'C'
    // A shorter name ends at its first zero byte. Channels 0 to 3 are the inputs, so 2 is InC.
    std::memcpy(record.Name(2).data(), "Kick\0\0\0\0", 8);
    WaitForReadAll();
    window_->ShowView(view::Matrix);
    EXPECT_EQ(Find<QLabel>("lbMatrixChNameOut2")->text(), "MainLeft");
    EXPECT_EQ(Find<QLabel>("lbMatrixChNameInC")->text(), "Kick");
    EXPECT_EQ(Find<QLabel>("lbMatrixNameInC")->text(), "InC");
    // The low four bits of 0x43 are 0011, so InA and InB are routed to Out2 and InC is not.
    EXPECT_TRUE(Find<QPushButton>("rzbAMatrixOut2")->isChecked());
    EXPECT_TRUE(Find<QPushButton>("rzbBMatrixOut2")->isChecked());
    EXPECT_FALSE(Find<QPushButton>("rzbCMatrixOut2")->isChecked());

    // Stands for "no request came", as 0 would be a real channel, InA.
    int editedChannel = -1;
    QString editedText;
    QObject::connect(Matrix(), &MatrixView::NameEditRequested, [&](int channel, const QString& text) {
        editedChannel = channel;
        editedText = text;
    });
    QTest::mouseClick(Find<QLabel>("lbMatrixChNameOut2"), Qt::LeftButton);
    EXPECT_EQ(editedChannel, 5);
    EXPECT_EQ(editedText, "MainLeft");
}

TEST_F(MatrixViewTest, BlockLabelsOpenTheViewsWhereTheBlocksAreEdited) {
    WaitForReadAll();
    struct Case {
        const char* label;
        int view;
    };
    // The plain numbers are the codes of output views: a block of Out4 opens view 7, one of Out1
    // view 4. Blocks of the delay, gate and compressor kind open a view shared by the channels.
    const Case cases[] = {
        {"lbMatrixDelayOut3", view::Gain},  // the delay block opens the Gain view
        {"lbMatrixGateInB", view::Gate},
        {"lbMatrixPhaseInD", view::Gain},
        {"lbMatrixCompOut2", view::Comp},
        {"lbMatrixPeqOut4", 7},
        {"lbMatrixXoverOut1", 4},
    };
    for (const Case& c : cases) {
        // The click of the round before has left the matrix, so it is shown again for each label.
        window_->ShowView(view::Matrix);
        auto* label = Find<QLabel>(QLatin1String(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << c.label;
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(window_->CurrentView(), c.view) << c.label;
        EXPECT_FALSE(Find<QPushButton>("rzbMenuMatrix")->isChecked()) << c.label;
    }
    // The fixed channel label opens nothing.
    window_->ShowView(view::Matrix);
    // The view must stay where it is, which shows that the labels are told apart and the view does
    // not react to clicks as a whole.
    QTest::mouseClick(Find<QLabel>("lbMatrixNameOut1"), Qt::LeftButton);
    EXPECT_EQ(window_->CurrentView(), view::Matrix);
}

}  // namespace
}  // namespace korvade
