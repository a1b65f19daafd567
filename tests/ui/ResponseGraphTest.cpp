// The response graph control: curves, labels, markers and read-outs, overlays, geometry and layout.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "ui/widgets/ResponseGraph.h"

namespace korvade {
namespace {

using response::SectionKind;

constexpr int kPoints = 4096;
const QColor kMagenta(255, 0, 255);
const QColor kBypassGrey(240, 240, 240);

std::vector<double> Constant(double value) {
    return std::vector<double>(kPoints, value);
}

// A peak of `gainDb` around grid point 2625 (1 kHz), flat elsewhere.
std::vector<double> Bump(double gainDb) {
    std::vector<double> y(kPoints);
    for (int i = 0; i < kPoints; ++i)
        y[static_cast<std::size_t>(i)] = gainDb * std::exp(-std::pow((i - 2625) / 120.0, 2));
    return y;
}

int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& match) {
    area = area.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

int CountColour(const QImage& image, const QColor& colour, QRect area) {
    return CountPixels(image, area, [&](QColor c) { return c == colour; });
}

// Text is smoothed at its edges: these count its pixels in any brightness.
bool Greyish(QColor c) {
    return c.red() > 60 && c.red() == c.green() && c.green() == c.blue();
}
bool Yellowish(QColor c) {
    return c.red() > 60 && std::abs(c.red() - c.green()) < 8 && c.blue() < 40;
}

class PlotControlTest : public ::testing::Test {
  protected:
    PlotControlTest() {
        test::EnsureGuiApplication();
        plot = std::make_unique<ResponseGraph>();
        plot->ApplyGraphSettings();
    }

    int PixelX(double gridX) const { return static_cast<int>(std::lround(plot->ScreenX(gridX))); }
    int PixelY(double value) const { return static_cast<int>(std::lround(plot->ScreenY(value))); }

    std::unique_ptr<ResponseGraph> plot;
};

// --- Curves ---

struct FarPointCase {
    double value;
    bool lineDown;  // a line from the 0 dB level down towards the point is drawn
};

class PlotControlFarPointTest : public PlotControlTest, public ::testing::WithParamInterface<FarPointCase> {};

TEST_P(PlotControlFarPointTest, OnlyPointsNearTheLayerAreJoined) {
    std::vector<double> y = Constant(0.0);
    y[2000] = GetParam().value;
    plot->SetCurve(y.data(), kPoints, 12, kMagenta);
    plot->UpdateCurvePage();
    const QImage& image = plot->CurveLayer();

    const int x = PixelX(2000);
    const int zeroY = PixelY(0.0);
    // The curve is there on both sides of the point.
    EXPECT_GT(CountColour(image, kMagenta, QRect(PixelX(1900), zeroY - 1, 1, 3)), 0);
    EXPECT_GT(CountColour(image, kMagenta, QRect(PixelX(2100), zeroY - 1, 1, 3)), 0);
    // Below the 0 dB line around the point: a line only when the point lies within reach.
    const QRect below(x - 2, zeroY + 4, 5, image.height() - zeroY - 6);
    EXPECT_EQ(CountColour(image, kMagenta, below) > 0, GetParam().lineDown);
}

INSTANTIATE_TEST_SUITE_P(PlotControl, PlotControlFarPointTest,
                         ::testing::Values(FarPointCase{-30.0, true}, FarPointCase{-200.0, false},
                                           FarPointCase{NAN, false}));

TEST_F(PlotControlTest, FarPointsSplitTheCurveIntoPiecesInsideTheLimits) {
    PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0, false, false};
    std::vector<double> y = Constant(0.0);
    y[2000] = -200.0;
    const auto pieces = CurvePieces(m, nullptr, y.data(), kPoints);
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& piece : pieces) {
        for (QPoint p : piece) EXPECT_LE(p.y(), 3 * m.height);
    }
    EXPECT_EQ(pieces[1].front(), QPoint(static_cast<int>(std::lround(m.ScreenX(2001))), 100));
}

TEST_F(PlotControlTest, ReplacedCurveKeepsItsFirstColourAndPlace) {
    const std::vector<double> flat = Constant(0.0);
    plot->SetCurve(flat.data(), kPoints, 12, Qt::red);
    plot->SetCurve(flat.data(), kPoints, 18, Qt::green);
    const std::vector<double> raised = Constant(6.0);
    plot->SetCurve(raised.data(), kPoints, 12, Qt::blue);

    EXPECT_EQ(plot->CurveColour(12), QColor(Qt::red));
    EXPECT_EQ(plot->CurveIds(), (std::vector<int>{18, 12}));
    const QImage& image = plot->CurveLayer();
    const int x = PixelX(2500);
    EXPECT_GT(CountColour(image, Qt::red, QRect(x, PixelY(6.0) - 1, 1, 3)), 0) << "new values, first colour";
    EXPECT_EQ(CountColour(image, Qt::blue, image.rect()), 0);
}

TEST_F(PlotControlTest, EarliestAddedCurveEndsOnTop) {
    const std::vector<double> flat = Constant(3.0);
    plot->SetCurve(flat.data(), kPoints, 12, Qt::red);
    plot->SetCurve(flat.data(), kPoints, 19, Qt::green);
    const QImage& image = plot->CurveLayer();
    const QRect onCurve(PixelX(2500), PixelY(3.0) - 1, 1, 3);
    EXPECT_GT(CountColour(image, Qt::red, onCurve), 0);
    EXPECT_EQ(CountColour(image, Qt::green, onCurve), 0);
}

// Whatever changes, the kept images give the same picture as drawing everything anew. The control
// under test keeps its images from step to step; the reference draws everything each time.
TEST_F(PlotControlTest, PartialRedrawsMatchAFullRedraw) {
    ResponseGraph reference;
    reference.ApplyGraphSettings();
    const QColor colours[] = {Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::cyan, Qt::white, Qt::gray};
    for (int id = 0; id < 7; ++id) {
        const std::vector<double> y = Bump(2.0 * id - 6.0);
        for (ResponseGraph* p : {plot.get(), &reference}) p->SetCurve(y.data(), kPoints, id, colours[id]);
    }
    plot->CurveLayer();  // everything drawn once
    const std::vector<double> a = Bump(9.0);
    const std::vector<double> b = Bump(-9.0);
    using Step = std::function<void(ResponseGraph&)>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"last-drawn", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 0, Qt::red); }},
        {"last-drawn again", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 0, Qt::red); }},
        {"middle", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 3, Qt::red); }},
        {"middle again", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 3, Qt::red); }},
        {"drawn after the middle", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 1, Qt::red); }},
        {"middle once more", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 3, Qt::red); }},
        {"drawn before the middle", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 5, Qt::red); }},
        {"first-drawn", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 6, Qt::red); }},
        {"first-drawn again", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 6, Qt::red); }},
        {"two neighbours",
         [&](ResponseGraph& p) {
             p.SetCurve(a.data(), kPoints, 4, Qt::red);
             p.SetCurve(b.data(), kPoints, 5, Qt::red);
         }},
        {"middle before removal", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 3, Qt::red); }},
        {"removed", [&](ResponseGraph& p) { p.RemovePlot(1); }},
        {"middle after removal", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 3, Qt::red); }},
        {"added", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 9, Qt::magenta); }},
        {"range", [&](ResponseGraph& p) { p.SetYMin(-24.0); }},
        {"after range", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 3, Qt::red); }},
    };
    for (const auto& [name, step] : steps) {
        step(*plot);
        step(reference);
        plot->UpdateCurvePage();
        reference.Redraw();
        EXPECT_EQ(plot->CurveLayer(), reference.CurveLayer()) << name;
    }
}

// --- Labels ---

TEST_F(PlotControlTest, XLabelsFollowTheControlWidth) {
    plot->resize(799, 255);
    EXPECT_EQ(plot->XLabelTexts(), (QStringList{"20Hz", "100Hz", "1KHz", "10KHz"}));
    plot->resize(800, 255);
    EXPECT_EQ(plot->XLabelTexts(),
              (QStringList{"20Hz", "100Hz", "1KHz", "10KHz", "20KHz", "50Hz", "200Hz", "500Hz", "2KHz", "5KHz"}));
    // Each is centred on its frequency's grid position.
    for (const PlacedLabel& label : plot->XLabels()) {
        if (label.text != "1KHz") continue;
        const int centre = plot->CurveOrigin().x() + PixelX(4096 * 3 / std::log10(48000.0));
        EXPECT_LE(std::abs(label.rect.center().x() - centre), 1);
    }
}

struct YLabelCase {
    const char* name;
    int lines;
    double scale;
    QString unit;
    QStringList texts;  // top to bottom
};

class PlotControlYLabelTest : public PlotControlTest, public ::testing::WithParamInterface<YLabelCase> {};

TEST_P(PlotControlYLabelTest, LabelsTopToBottom) {
    const YLabelCase& c = GetParam();
    plot->SetNumHorzGrid(c.lines);
    plot->SetYLabel(c.unit);
    plot->SetYLabelScale(c.scale);
    plot->SetYMax(18);
    plot->SetYMin(-18);
    EXPECT_EQ(plot->YLabelTexts(), c.texts);
    // The middle labels are centred on their grid lines; the ends lie inside the curve layer's height.
    const auto labels = plot->YLabels();
    const QRect curve = plot->CurveRect();
    EXPECT_EQ(labels.front().rect.top(), curve.top());
    EXPECT_EQ(labels.back().rect.bottom() + 1, curve.top() + curve.height());
    EXPECT_LE(std::abs(labels[labels.size() / 2].rect.center().y() - (curve.top() + PixelY(0.0))), 1);
}

INSTANTIATE_TEST_SUITE_P(
    PlotControl, PlotControlYLabelTest,
    ::testing::Values(
        YLabelCase{"magnitude", 11, 1.0, "dB", {"+18dB", "+12dB", "+6dB", "0dB", "-6dB", "-12dB", "-18dB"}},
        YLabelCase{"phase", 7, 10.0, "", {"+180", "+90", "0", "-90", "-180"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PlotControlTest, YLabelSignsOutsideTheUsualRange) {
    auto texts = [](double yMin, double yMax) {
        QStringList out;
        for (const YAxisLabelText& l : YAxisLabelTexts({yMin, yMax, 3, 1.0, "", 5, 4})) out << l.text;
        return out;
    };
    EXPECT_EQ(texts(5.0, 25.0), (QStringList{"+25", "5", "+15"}));
    EXPECT_EQ(texts(-25.0, -5.0), (QStringList{"-5", "-25", "-15"})) << "no \"+-5\" at the top";
}

TEST_F(PlotControlTest, GeneralNumberFormat) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {18.0, 5, "18"},
        {-90.0, 5, "-90"},
        {0.0, 5, "0"},
        {0.5, 5, "0.5"},
        {19.999999999999996, 4, "20"},
        {31415.9, 5, "31416"},
        {314159.0, 5, "3.1416E0005"},
        {0.00001, 5, "0.00001"},
        {3.14159e-100, 5, "3.1416E-0100"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.value, c.precision, 4), c.text) << c.value;
}

// --- Markers and read-outs ---

struct ReadoutCase {
    ReadoutKind kind;
    double gain;
    double frequency;
    std::vector<std::pair<QString, int>> lines;
};

TEST_F(PlotControlTest, ReadoutLinesByKindAndGain) {
    const ReadoutCase cases[] = {
        {ReadoutKind::Peak, 0.0, 1000.0, {{"Q:1.40", -69}, {"1.00KHz", -56}, {" 0.0dB", -43}}},
        {ReadoutKind::LowShelf, 3.5, 125.0, {{"Q:1.40", 20}, {"125.0Hz", 33}, {" 3.5dB", 46}}},
        {ReadoutKind::HighShelf, -6.0, 8000.0, {{"Q:1.40", -69}, {"8.00KHz", -56}, {"-6.0dB", -43}}},
        {ReadoutKind::LowPass, 0.0, 50.0, {{"Q:1.40", -69}, {"50.0Hz", -56}}},
        {ReadoutKind::Allpass2, 2.0, 50.0, {{"Q:1.40", 20}, {"50.0Hz", 33}}},
        {ReadoutKind::Allpass1, 0.0, 19.7, {{"19.7Hz", -43}}},
        {ReadoutKind::CrossoverFilter, 0.0, 1500.0, {{"1.50KHz", -43}}},
        {ReadoutKind::None, 6.0, 1000.0, {}},
    };
    for (const ReadoutCase& c : cases) {
        std::vector<std::pair<QString, int>> got;
        for (const ReadoutLine& line : ReadoutLines(c.kind, c.gain, c.frequency, 1.4))
            got.emplace_back(line.text, line.dy);
        EXPECT_EQ(got, c.lines) << static_cast<int>(c.kind) << " gain " << c.gain;
    }
}

TEST_F(PlotControlTest, MarkerReadoutKindFollowsTheSectionKind) {
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::Peaking), ReadoutKind::Peak);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::HighShelf), ReadoutKind::HighShelf);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::AllPass1), ReadoutKind::Allpass1);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::AllPass2), ReadoutKind::Allpass2);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::Flat), ReadoutKind::None);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::HighPass2Damped), ReadoutKind::None);

    plot->DrawBlock(0.0, 2625.0, Qt::red, 0, false, 1);
    plot->SetBlockParameter(0, 1000.0, 0.0, 1.4, static_cast<double>(SectionKind::Flat));
    EXPECT_TRUE(plot->BlockReadoutLines(0).empty()) << "a bypassed band prints nothing";
    plot->DrawBlock(0.0, 2900.0, Qt::red, 10, false, 3);
    plot->SetBlockParameter(10, 2000.0, 0.0, 0.0, static_cast<double>(SectionKind::Peaking));
    EXPECT_TRUE(plot->BlockReadoutLines(10).empty()) << "filter markers carry no marker read-out";
}

// A band marker's read-out, drawn in white while all parameters are shown: above the marker for gain
// 0 and cuts, below it for boosts.
TEST_F(PlotControlTest, MarkerReadoutSitsAboveUnlessTheGainIsPositive) {
    for (double gain : {0.0, -3.0, 3.0}) {
        plot->DrawBlock(gain, 2625.0, Qt::red, 2, false, 1);
        plot->SetBlockParameter(2, 1000.0, gain, 1.4, static_cast<double>(SectionKind::Peaking));
        plot->SetParameterDisplay(true);
        plot->UpdateCurvePage();
        const QImage& image = plot->CurveLayer();
        const QPoint at = plot->BlockPosition(2);
        const int above = CountPixels(image, QRect(at.x() - 20, at.y() - 69, 60, 40), Greyish);
        const int below = CountPixels(image, QRect(at.x() - 20, at.y() + 20, 60, 40), Greyish);
        EXPECT_EQ(above > 0, gain <= 0) << gain;
        EXPECT_EQ(below > 0, gain > 0) << gain;
    }
}

TEST_F(PlotControlTest, SelectedBandPrintsItsOwnReadoutInsteadOfTheMarkers) {
    plot->DrawBlock(-3.0, 2625.0, Qt::red, 0, false, 1);
    plot->SetBlockParameter(0, 1000.0, -3.0, 1.4, static_cast<double>(SectionKind::Peaking));
    plot->SetParameterDisplay(true);
    plot->DrawParam(ReadoutKind::Peak, -3.0, 2625.0, 1000.0, 1.4, Qt::yellow);
    plot->SetCurveDisplay(true);
    plot->UpdateCurvePage();
    const QImage& image = plot->CurveLayer();
    const QPoint at = plot->BlockPosition(0);
    const QRect readout(at.x() - 20, at.y() - 69, 60, 40);
    EXPECT_GT(CountPixels(image, readout, Yellowish), 0);
    EXPECT_EQ(CountPixels(image, readout, Greyish), 0);
}

TEST_F(PlotControlTest, EmptyOverlayTextRemovesTheNoticeAtTheNextUpdate) {
    plot->DrawOverlayText(plot->PlotWidth() / 3, plot->PlotHeight() / 4, 60, kBypassGrey, "Times New Roman", "BYPASS");
    plot->UpdateCurvePage();
    EXPECT_GT(CountColour(plot->CurveLayer(), kBypassGrey, plot->CurveLayer().rect()), 500);
    plot->DrawOverlayText(plot->PlotWidth() / 3, plot->PlotHeight() / 4, 60, kBypassGrey, "Times New Roman", "");
    plot->UpdateCurvePage();
    EXPECT_EQ(CountPixels(plot->CurveLayer(), plot->CurveLayer().rect(), Greyish), 0);
    EXPECT_TRUE(plot->OverlayText().isEmpty());
}

TEST_F(PlotControlTest, MarkerPositionFollowsAResize) {
    plot->DrawBlock(6.0, 2625.0, Qt::red, 4, false, 1);
    const QPoint before = plot->BlockPosition(4);
    EXPECT_EQ(before, QPoint(PixelX(2625.0), PixelY(6.0)));
    plot->resize(700, 330);
    const QPoint after = plot->BlockPosition(4);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, QPoint(PixelX(2625.0), PixelY(6.0)));
    EXPECT_EQ(plot->CurveRect().width(), plot->PlotWidth());
}

// --- Fill of the selected band ---

struct FillCase {
    const char* name;
    SectionKind kind;
    double gain;
    std::vector<double> curve;
    double insideValue;  // at 1 kHz
    double outsideValue;
};

class PlotControlFillTest : public PlotControlTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PlotControlFillTest, RegionBetweenTheCurveAndItsBase) {
    const FillCase& c = GetParam();
    const PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0, false, false};
    const QPainterPath path = BandFillPath(m, c.kind, c.gain, c.curve);
    const double x = m.ScreenX(2625.0);
    EXPECT_TRUE(path.contains(QPointF(x, m.ScreenY(c.insideValue))));
    EXPECT_FALSE(path.contains(QPointF(x, m.ScreenY(c.outsideValue))));
}

INSTANTIATE_TEST_SUITE_P(
    PlotControl, PlotControlFillTest,
    ::testing::Values(FillCase{"PeakBoost", SectionKind::Peaking, 9.0, Bump(9.0), 4.0, -4.0},
                      FillCase{"PeakCut", SectionKind::Peaking, -9.0, Bump(-9.0), -4.0, 4.0},
                      FillCase{"LowShelfCut", SectionKind::LowShelf, -6.0, Constant(-6.0), -3.0, -9.0},
                      FillCase{"HighShelfBoost", SectionKind::HighShelf, 6.0, Constant(6.0), 3.0, 9.0},
                      FillCase{"Filter", SectionKind::HighPass2Damped, 0.0, Constant(-3.0), -10.0, 0.0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PlotControlTest, SelectedBandFillIsTranslucentGreyAndFollowsTheCurveDisplay) {
    const std::vector<double> raised = Constant(9.0);
    plot->DrawParam(ReadoutKind::Peak, 9.0, 3500.0, 15000.0, 1.4, Qt::yellow);
    plot->DrawCurveFill(SectionKind::Peaking, raised.data(), kPoints);
    const QPoint inside(PixelX(2300.0), PixelY(4.5));  // away from grid lines and the read-out
    const QPoint outside(PixelX(2300.0), PixelY(-4.5));
    plot->SetCurveDisplay(true);
    plot->UpdateCurvePage();
    EXPECT_EQ(plot->CurveLayer().pixelColor(inside), QColor(15, 15, 15)) << "grey at alpha 30 over black";
    EXPECT_EQ(plot->CurveLayer().pixelColor(outside), QColor(Qt::black));
    plot->SetCurveDisplay(false);
    plot->UpdateCurvePage();
    EXPECT_EQ(plot->CurveLayer().pixelColor(inside), QColor(Qt::black));
}

// --- Geometry and layout ---

TEST_F(PlotControlTest, ScreenAndPlotCoordinatesInvertEachOther) {
    const int w = plot->PlotWidth();
    const int h = plot->PlotHeight();
    EXPECT_DOUBLE_EQ(plot->ScreenX(966.0), 0.0);
    EXPECT_DOUBLE_EQ(plot->ScreenX(3840.0), w);
    EXPECT_DOUBLE_EQ(plot->ScreenY(18.0), 0.0);
    EXPECT_DOUBLE_EQ(plot->ScreenY(-18.0), h);
    for (double x : {966.0, 1500.5, 2625.0, 3840.0}) EXPECT_NEAR(plot->PlotX(plot->ScreenX(x)), x, 1e-9);
    for (double y : {-18.0, -2.5, 0.0, 12.0}) EXPECT_NEAR(plot->PlotY(plot->ScreenY(y)), y, 1e-9);
    for (double px : {0.0, 17.0, 500.0}) EXPECT_NEAR(plot->ScreenX(plot->PlotX(px)), px, 1e-9);
    for (double py : {0.0, 40.0, 200.0}) EXPECT_NEAR(plot->ScreenY(plot->PlotY(py)), py, 1e-9);

    plot->SetYAxisFormat(AxisScale::Log);
    plot->SetYMin(1.0);
    plot->SetYMax(1000.0);
    EXPECT_NEAR(plot->ScreenY(10.0), h * 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(plot->PlotY(plot->ScreenY(31.6)), 31.6, 1e-9);
}

TEST_F(PlotControlTest, EmptyRangeMovesTheMaximum) {
    plot->SetYMax(-18.0);
    EXPECT_EQ(plot->YMax(), -17.0);
    plot->SetXMin(3840.0);
    EXPECT_EQ(plot->XMax(), 3841.0);
    plot->SetXYMinMax(10.0, 10.0, 2.0, 2.0);
    EXPECT_EQ(plot->XMax(), 11.0);
    EXPECT_EQ(plot->YMax(), 3.0);
    plot->SetYAxisFormat(AxisScale::Log);
    plot->SetYMin(5.0);
    plot->SetYMax(5.0);
    EXPECT_EQ(plot->YMax(), 50.0);
    plot->SetNumHorzGrid(-3);
    EXPECT_EQ(plot->NumHorzGrid(), 0);
}

TEST_F(PlotControlTest, LayoutLeavesRoomForTheLabelsAndDropsThemWhenThereIsNone) {
    const QRect curve = plot->CurveRect();
    EXPECT_EQ(curve.top(), 10) << "no plot title";
    EXPECT_EQ(curve.left() + curve.width(), plot->width() - 10);
    EXPECT_GT(curve.left(), 20);
    const auto x = plot->XLabels();
    ASSERT_FALSE(x.empty());
    EXPECT_GE(x.front().rect.top(), curve.top() + curve.height());
    EXPECT_LE(x.front().rect.bottom(), plot->height());
    for (const PlacedLabel& y : plot->YLabels()) EXPECT_LE(y.rect.right(), curve.left() - 2);

    plot->resize(1070, 20);
    EXPECT_TRUE(plot->XLabelTexts().isEmpty());
    EXPECT_GE(plot->PlotHeight(), 1);
    plot->resize(40, 255);
    EXPECT_TRUE(plot->YLabelTexts().isEmpty());
    EXPECT_GE(plot->PlotWidth(), 1);
    plot->resize(1070, 255);
    EXPECT_EQ(plot->XLabelTexts().size(), 10);
    EXPECT_EQ(plot->CurveRect(), curve);
}

TEST_F(PlotControlTest, MouseEventsAreReportedInControlPixels) {
    plot->show();
    QSignalSpy down(plot.get(), &ResponseGraph::MouseDown);
    QSignalSpy up(plot.get(), &ResponseGraph::MouseUp);
    QSignalSpy move(plot.get(), &ResponseGraph::MouseMove);
    QTest::mousePress(plot.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(120, 60));
    QTest::mouseMove(plot.get(), QPoint(130, 70));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 70));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(down[0][2].toInt(), 120);
    EXPECT_EQ(down[0][3].toInt(), 60);
    ASSERT_GE(move.count(), 1);
    EXPECT_EQ(move.last()[2].toInt(), 130);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][3].toInt(), 70);
    EXPECT_NEAR(plot->MouseX(), plot->PlotX(130 - plot->CurveOrigin().x()), 1e-9);
}

}  // namespace
}  // namespace korvade
