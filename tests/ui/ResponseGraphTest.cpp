// The response graph control: curves, labels, markers and read-outs, overlays, geometry and layout.
// Pixel positions expected here are worked out from the graph's fixed ranges (grid positions 966 to
// 3840 across, +18 to -18 dB down) and the size of its curve layer, not by the graph's own mapping.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QPainter>

#include "GuiTestSupport.h"
#include "ui/widgets/ResponseGraph.h"

namespace korvade {
namespace {

using response::SectionKind;

// Every test curve holds this many values, one per grid position, so an index into a curve is also
// its position across. The layer shows only 966 to 3840; values outside that lie off its left and
// right edges.
constexpr int kPoints = 4096;
const QColor kMagenta(255, 0, 255);
const QColor kBypassGrey(240, 240, 240);

std::vector<double> Constant(double value) {
    return std::vector<double>(kPoints, value);
}

// A peak of `gainDb` around grid point 2625 (1 kHz), flat elsewhere.
std::vector<double> Bump(double gainDb) {
    // The vector starts at zero and each point then gets a bell curve 120 points wide: the full
    // gain at 2625, and 1/e of it 120 points away, so 9 dB falls to about 3.3 dB at 2505 and 2745.
    std::vector<double> y(kPoints);
    for (int i = 0; i < kPoints; ++i)
        y[static_cast<std::size_t>(i)] = gainDb * std::exp(-std::pow((i - 2625) / 120.0, 2));
    return y;
}

int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& match) {
    // Clipping keeps pixelColor inside the image. An area wholly outside becomes an empty
    // rectangle whose bottom lies above its top, so the loops don't run and the count is 0. A test
    // that expects 0 therefore needs an area that really lies on the image.
    area = area.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

// Only exact matches count, so a pixel blended with its surroundings is left out. Use the looser
// matchers below for smoothed text.
int CountColour(const QImage& image, const QColor& colour, QRect area) {
    return CountPixels(image, area, [&](QColor c) { return c == colour; });
}

// Text is smoothed at its edges: these count its pixels in any brightness.
bool Greyish(QColor c) {
    // The threshold of 60 leaves out the black background and the faint fill of a selected band,
    // which is 15 in each channel.
    return c.red() > 60 && c.red() == c.green() && c.green() == c.blue();
}
// Blue must stay under 40 here, while a greyish pixel has blue equal to a red above 60. No pixel
// can match both, so the two read-out colours can be told apart in the same area.
bool Yellowish(QColor c) {
    return c.red() > 60 && std::abs(c.red() - c.green()) < 8 && c.blue() < 40;
}

// Gives each test its own graph at its starting size. The expected positions are worked out afresh
// from the current layer size, so they stay right after a resize.
class ResponseGraphTest : public ::testing::Test {
  protected:
    ResponseGraphTest() {
        // A widget can't be built before the application object exists. That is why the graph is
        // held by pointer and made here in the constructor body, after this call, rather than as a
        // plain member.
        test::EnsureGuiApplication();
        plot = std::make_unique<ResponseGraph>();
    }

    // The result counts from the left edge of the curve layer, not of the control; add
    // CurveOrigin() to compare it with label rectangles. On a layer 1000 wide, 2403 gives 1437 /
    // 2874 x 1000 = 500.
    int PixelX(double gridX) const {
        return static_cast<int>(std::lround((gridX - 966.0) / (3840.0 - 966.0) * plot->PlotWidth()));
    }
    // Levels run downwards from +18 dB at the top. On a layer 200 high, 9 dB gives 9 / 36 x 200 =
    // 50 and 0 dB gives 100.
    int PixelY(double db) const { return static_cast<int>(std::lround((18.0 - db) / 36.0 * plot->PlotHeight())); }

    std::unique_ptr<ResponseGraph> plot;
};

// --- Curves ---

struct FarPointCase {
    double value;
    bool lineDown;  // a line from the 0 dB level down towards the point is drawn
};

class ResponseGraphFarPointTest : public ResponseGraphTest, public ::testing::WithParamInterface<FarPointCase> {};

// One point of a flat 0 dB curve is moved far down or made NaN. The curve must go on at both sides
// of it, and a line towards it may appear only if it is close enough to the layer.
TEST_P(ResponseGraphFarPointTest, OnlyPointsNearTheLayerAreJoined) {
    std::vector<double> y = Constant(0.0);
    y[2000] = GetParam().value;
    plot->SetCurve(y.data(), kPoints, 12, kMagenta);
    plot->RepaintCurves();
    const QImage& image = plot->CurveLayer();

    const int x = PixelX(2000);
    const int zeroY = PixelY(0.0);
    // The curve is there on both sides of the point.
    EXPECT_GT(CountColour(image, kMagenta, QRect(PixelX(1900), zeroY - 1, 1, 3)), 0);
    EXPECT_GT(CountColour(image, kMagenta, QRect(PixelX(2100), zeroY - 1, 1, 3)), 0);
    // Below the 0 dB line around the point: a line only when the point lies within reach.
    const QRect below(x - 2, zeroY + 4, 5, image.height() - zeroY - 6);
    // The area is five columns around the point. It starts four rows under the 0 dB line, so the
    // flat curve itself isn't counted, and stops short of the layer's last two rows.
    EXPECT_EQ(CountColour(image, kMagenta, below) > 0, GetParam().lineDown);
}

// A level of -30 dB lies 48 / 36 = 1.33 layer heights from the top, below the visible edge but
// still joined. At -200 dB it is 218 / 36 = 6.06 heights, which is too far, and NaN has no
// position at all.
INSTANTIATE_TEST_SUITE_P(ResponseGraph, ResponseGraphFarPointTest,
                         ::testing::Values(FarPointCase{-30.0, true}, FarPointCase{-200.0, false},
                                           FarPointCase{NAN, false}));

TEST_F(ResponseGraphTest, FarPointsSplitTheCurveIntoPiecesInsideTheLimits) {
    // The fields are width, height, leftmost and rightmost grid position, lowest and highest
    // level. The round size makes the expected pixels easy to work out by hand.
    PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0};
    std::vector<double> y = Constant(0.0);
    y[2000] = -200.0;
    const auto pieces = CurvePieces(m, y.data(), kPoints);
    // The far point belongs to neither piece: one ends before index 2000 and the other starts at
    // 2001. This must be an ASSERT, because pieces[1] is read below.
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& piece : pieces) {
        // The limit is three layer heights, here 600. The dropped point would have been at 218 /
        // 36 x 200 = 1211.
        for (QPoint p : piece) EXPECT_LE(p.y(), 3 * m.height);
    }
    EXPECT_EQ(pieces[1].front(), QPoint(360, 100)) << "grid position 2001 at 1000 x 1035 / 2874 = 360.1";
}

// Setting an id that already exists swaps its values but ignores the colour passed with them, and
// doesn't make the curve count as newly added.
TEST_F(ResponseGraphTest, ReplacedCurveKeepsItsFirstColourAndPlace) {
    const std::vector<double> flat = Constant(0.0);
    plot->SetCurve(flat.data(), kPoints, 12, Qt::red);
    plot->SetCurve(flat.data(), kPoints, 18, Qt::green);
    const std::vector<double> raised = Constant(6.0);
    plot->SetCurve(raised.data(), kPoints, 12, Qt::blue);

    EXPECT_EQ(plot->CurveColour(12), QColor(Qt::red));
    // Ids are listed newest first, which is also the drawing order. Curve 12 stays last as the
    // oldest; had the replacement counted as a new curve, the list would be 12, 18.
    EXPECT_EQ(plot->CurveIds(), (std::vector<int>{18, 12}));
    const QImage& image = plot->CurveLayer();
    const int x = PixelX(2500);
    // One column and three rows are searched, which allows for one pixel of rounding in the
    // curve's height.
    EXPECT_GT(CountColour(image, Qt::red, QRect(x, PixelY(6.0) - 1, 1, 3)), 0) << "new values, first colour";
    EXPECT_EQ(CountColour(image, Qt::blue, image.rect()), 0);
}

// Both curves cover the same pixels, so the one drawn last hides the other completely. Curves are
// drawn newest first, which leaves the first one added on top.
TEST_F(ResponseGraphTest, EarliestAddedCurveEndsOnTop) {
    const std::vector<double> flat = Constant(3.0);
    plot->SetCurve(flat.data(), kPoints, 12, Qt::red);
    plot->SetCurve(flat.data(), kPoints, 19, Qt::green);
    const QImage& image = plot->CurveLayer();
    const QRect onCurve(PixelX(2500), PixelY(3.0) - 1, 1, 3);
    EXPECT_GT(CountColour(image, Qt::red, onCurve), 0);
    EXPECT_EQ(CountColour(image, Qt::green, onCurve), 0);
}

// Whatever changes, the kept images give the same picture as drawing everything anew. The control
// under test keeps its images from step to step; the reference is a new graph given every step so
// far, which draws everything at once.
TEST_F(ResponseGraphTest, PartialRedrawsMatchAFullRedraw) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::cyan, Qt::white, Qt::gray};
    std::vector<std::vector<double>> bumps;
    // Ids 0 to 6 get peaks from -6 to +6 dB in steps of 2. Away from the peaks all of them share
    // the 0 dB line, so a curve redrawn in the wrong order shows up as a wrong colour there.
    for (int id = 0; id < 7; ++id) bumps.push_back(Bump(2.0 * id - 6.0));
    const std::vector<double> a = Bump(9.0);
    const std::vector<double> b = Bump(-9.0);
    using Step = std::function<void(ResponseGraph&)>;
    const Step start = [&](ResponseGraph& p) {
        for (int id = 0; id < 7; ++id) p.SetCurve(bumps[static_cast<std::size_t>(id)].data(), kPoints, id, colours[id]);
    };
    // The names follow the drawing order, newest first: id 6 is drawn first, 3 is in the middle
    // and 0 comes last. The order of the steps matters, since each one starts from the images left
    // by those before it. The red passed for existing ids has no effect because they keep their
    // first colour; only id 9 is new, and it goes beneath all the others.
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
             // Two curves change before a single repaint, so the redraw has to take in both and
             // not just the latest one.
             p.SetCurve(a.data(), kPoints, 4, Qt::red);
             p.SetCurve(b.data(), kPoints, 5, Qt::red);
         }},
        {"middle before removal", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 3, Qt::red); }},
        {"removed", [&](ResponseGraph& p) { p.RemoveCurve(1); }},
        {"middle after removal", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 3, Qt::red); }},
        {"added", [&](ResponseGraph& p) { p.SetCurve(b.data(), kPoints, 9, Qt::magenta); }},
        {"level axis", [&](ResponseGraph& p) { p.SetLevelAxis(7, QString(), 10.0); }},
        {"after level axis", [&](ResponseGraph& p) { p.SetCurve(a.data(), kPoints, 3, Qt::red); }},
    };
    start(*plot);
    // Without this call the first step would still find nothing drawn, and the graph would build
    // its whole picture at once, just as the reference does.
    plot->CurveLayer();  // everything drawn once
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].second(*plot);
        plot->RepaintCurves();
        ResponseGraph reference;
        start(reference);
        // The reference replays every step up to and including k, as the graph under test has been
        // through all of them.
        for (std::size_t j = 0; j <= k; ++j) steps[j].second(reference);
        EXPECT_EQ(plot->CurveLayer(), reference.CurveLayer()) << steps[k].first;
    }
}

// --- Labels ---

TEST_F(ResponseGraphTest, XLabelsFollowTheControlWidth) {
    // The extra labels appear from a width of 800, so 799 and 800 test both sides of the limit.
    // They are listed after the four basic ones, not in order of frequency.
    plot->resize(799, 255);
    EXPECT_EQ(plot->XLabelTexts(), (QStringList{"20Hz", "100Hz", "1KHz", "10KHz"}));
    plot->resize(800, 255);
    EXPECT_EQ(plot->XLabelTexts(),
              (QStringList{"20Hz", "100Hz", "1KHz", "10KHz", "20KHz", "50Hz", "200Hz", "500Hz", "2KHz", "5KHz"}));
    // Each is centred on its frequency's grid position.
    for (const PlacedLabel& label : plot->XLabels()) {
        if (label.text != "1KHz") continue;
        // A frequency f lies at grid position 4096 x log10(f) / log10(48000); 1 kHz has log10 = 3,
        // which gives about 2624.9. Label rectangles are in control pixels, hence the added
        // origin.
        const int centre = plot->CurveOrigin().x() + PixelX(4096 * 3 / std::log10(48000.0));
        EXPECT_LE(std::abs(label.rect.center().x() - centre), 1);
    }
}

struct YLabelCase {
    const char* name;
    // Grid lines between the top and bottom edges, which are not counted. With 11 lines the 36 dB
    // are split into 12 steps of 3 dB, and labelling every second line gives steps of 6 dB.
    int lines;
    // Factor from the level in dB to the printed number: with 10, the top edge at 18 reads +180.
    double scale;
    QString unit;
    QStringList texts;  // top to bottom
};

class ResponseGraphYLabelTest : public ResponseGraphTest, public ::testing::WithParamInterface<YLabelCase> {};

TEST_P(ResponseGraphYLabelTest, LabelsTopToBottom) {
    const YLabelCase& c = GetParam();
    plot->SetLevelAxis(c.lines, c.unit, c.scale);
    EXPECT_EQ(plot->YLabelTexts(), c.texts);
    // The middle labels are centred on their grid lines; the ends lie inside the curve layer's height.
    const auto labels = plot->YLabels();
    const QRect curve = plot->CurveRect();
    EXPECT_EQ(labels.front().rect.top(), curve.top());
    // QRect::bottom() is the last row inside the rectangle, so one is added to compare it with the
    // exclusive lower edge of the layer.
    EXPECT_EQ(labels.back().rect.bottom() + 1, curve.top() + curve.height());
    // The middle label stands for level 0 because both cases have an odd number of labels: index 3
    // of 7 and index 2 of 5.
    EXPECT_LE(std::abs(labels[labels.size() / 2].rect.center().y() - (curve.top() + PixelY(0.0))), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ResponseGraph, ResponseGraphYLabelTest,
    ::testing::Values(
        YLabelCase{"magnitude", 11, 1.0, "dB", {"+18dB", "+12dB", "+6dB", "0dB", "-6dB", "-12dB", "-18dB"}},
        YLabelCase{"phase", 7, 10.0, "", {"+180", "+90", "0", "-90", "-180"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ResponseGraphTest, YLabelSignsOutsideTheUsualRange) {
    // YAxisLabelTexts gives the top end, then the bottom end, then the lines between, unlike the
    // control's list, which runs from top to bottom.
    auto texts = [](double yMin, double yMax) {
        QStringList out;
        for (const YAxisLabelText& l : YAxisLabelTexts({yMin, yMax, 3, 1.0, ""})) out << l.text;
        return out;
    };
    // Three lines split 5 to 25 into steps of 5, and only the second line, 15, is labelled. Top
    // and middle labels get a plus when positive, but the bottom one doesn't.
    EXPECT_EQ(texts(5.0, 25.0), (QStringList{"+25", "5", "+15"}));
    EXPECT_EQ(texts(-25.0, -5.0), (QStringList{"-5", "-25", "-15"})) << "no \"+-5\" at the top";
}

// --- Markers and read-outs ---

struct ReadoutCase {
    ReadoutKind kind;
    double gain;
    double frequency;
    std::vector<std::pair<QString, int>> lines;
};

// A line's number is its vertical offset from the marker, in steps of 13. Blocks for a gain of 0
// or less end at or above -43, and those for a boost start at 20. Frequencies of 1000 and up print
// in KHz with two decimals, the lower ones here in Hz with one. A gain that isn't negative has a
// space where the minus would be.
TEST_F(ResponseGraphTest, ReadoutLinesByKindAndGain) {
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

TEST_F(ResponseGraphTest, MarkerReadoutKindFollowsTheSectionKind) {
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::Peaking), ReadoutKind::Peak);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::HighShelf), ReadoutKind::HighShelf);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::AllPass1), ReadoutKind::Allpass1);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::AllPass2), ReadoutKind::Allpass2);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::Flat), ReadoutKind::None);
    EXPECT_EQ(ReadoutKindOfSection(SectionKind::HighPass2Damped), ReadoutKind::None);

    EqOverlayPainter overlays;
    overlays.PlaceMarker(0, MarkerShape::Band, 2625.0, 0.0, Qt::red);
    overlays.SetMarkerReadout(0, 1000.0, 0.0, 1.4, SectionKind::Flat);
    EXPECT_TRUE(overlays.MarkerReadoutLines(0).empty()) << "a bypassed band prints nothing";
    overlays.SetMarkerReadout(0, 1000.0, 0.0, 1.4, SectionKind::HighShelf);
    ASSERT_EQ(overlays.MarkerReadoutLines(0).size(), 3u);
    EXPECT_EQ(overlays.MarkerReadoutLines(0)[1].text, "1.00KHz");
    overlays.PlaceMarker(10, MarkerShape::HighPass, 2900.0, 0.0, Qt::red);
    // The same kind and call shape would give three lines on a band marker, so the empty result
    // comes from the marker and not from the section kind.
    overlays.SetMarkerReadout(10, 2000.0, 0.0, 0.0, SectionKind::Peaking);
    EXPECT_TRUE(overlays.MarkerReadoutLines(10).empty()) << "filter markers carry no marker read-out";
}

// A band marker's read-out, drawn in white while all parameters are shown: above the marker for gain
// 0 and cuts, below it for boosts.
TEST_F(ResponseGraphTest, MarkerReadoutSitsAboveUnlessTheGainIsPositive) {
    // Each round places marker 2 again with a new gain, so a read-out left over from the round
    // before would show up on the wrong side.
    for (double gain : {0.0, -3.0, 3.0}) {
        plot->Overlays().PlaceMarker(2, MarkerShape::Band, 2625.0, gain, Qt::red);
        plot->Overlays().SetMarkerReadout(2, 1000.0, gain, 1.4, SectionKind::Peaking);
        plot->Overlays().SetAllReadoutsShown(true);
        plot->RepaintCurves();
        const QImage& image = plot->CurveLayer();
        const QPoint at = plot->MarkerPosition(2);
        // The two areas start at the first line's offset, -69 or +20, and are 40 rows high. They
        // stay clear of the marker's own height, so only read-out text is counted.
        const int above = CountPixels(image, QRect(at.x() - 20, at.y() - 69, 60, 40), Greyish);
        const int below = CountPixels(image, QRect(at.x() - 20, at.y() + 20, 60, 40), Greyish);
        EXPECT_EQ(above > 0, gain <= 0) << gain;
        EXPECT_EQ(below > 0, gain > 0) << gain;
    }
}

TEST_F(ResponseGraphTest, SelectedBandPrintsItsOwnReadoutInsteadOfTheMarkers) {
    plot->Overlays().PlaceMarker(0, MarkerShape::Band, 2625.0, -3.0, Qt::red);
    plot->Overlays().SetMarkerReadout(0, 1000.0, -3.0, 1.4, SectionKind::Peaking);
    plot->Overlays().SetAllReadoutsShown(true);
    // The selected read-out has the same position and gain as the marker, so both would print in
    // the same place. It is yellow and the marker's is white, which shows which of them was drawn.
    plot->Overlays().SetSelectedReadout(ReadoutKind::Peak, -3.0, 2625.0, 1000.0, 1.4);
    plot->Overlays().SetSelectedShown(true);
    plot->RepaintCurves();
    const QImage& image = plot->CurveLayer();
    const QPoint at = plot->MarkerPosition(0);
    const QRect readout(at.x() - 20, at.y() - 69, 60, 40);
    EXPECT_GT(CountPixels(image, readout, Yellowish), 0);
    EXPECT_EQ(CountPixels(image, readout, Greyish), 0);
}

TEST_F(ResponseGraphTest, AnEmptyNoticeRemovesTheNoticeAtTheNextRepaint) {
    EqOverlayPainter& overlays = plot->Overlays();
    overlays.SetNotice(plot->PlotWidth() / 3, plot->PlotHeight() / 4, 60, kBypassGrey, "Times New Roman", "BYPASS");
    plot->RepaintCurves();
    EXPECT_GT(CountColour(plot->CurveLayer(), kBypassGrey, plot->CurveLayer().rect()), 500);
    overlays.SetNotice(plot->PlotWidth() / 3, plot->PlotHeight() / 4, 60, kBypassGrey, "Times New Roman", "");
    plot->RepaintCurves();
    // Any grey is counted here, not just the notice's exact colour, so smoothed letter edges left
    // behind would be found too.
    EXPECT_EQ(CountPixels(plot->CurveLayer(), plot->CurveLayer().rect(), Greyish), 0);
    EXPECT_TRUE(overlays.Notice().isEmpty());
}

TEST_F(ResponseGraphTest, MarkerPositionFollowsAResize) {
    plot->Overlays().PlaceMarker(4, MarkerShape::Band, 2625.0, 6.0, Qt::red);
    const QPoint before = plot->MarkerPosition(4);
    EXPECT_NEAR(before.x(), PixelX(2625.0), 1);
    EXPECT_NEAR(before.y(), PixelY(6.0), 1);
    // The marker isn't placed again: it is kept as a grid position and a level, and its pixel
    // position is worked out from the current layer size.
    plot->resize(700, 330);
    const QPoint after = plot->MarkerPosition(4);
    EXPECT_NE(after, before);
    EXPECT_NEAR(after.x(), PixelX(2625.0), 1);
    EXPECT_NEAR(after.y(), PixelY(6.0), 1);
    // The range's corners are the layer's corners.
    plot->Overlays().PlaceMarker(5, MarkerShape::Band, 966.0, 18.0, Qt::red);
    plot->Overlays().PlaceMarker(6, MarkerShape::Band, 3840.0, -18.0, Qt::red);
    EXPECT_EQ(plot->MarkerPosition(5), QPoint(0, 0));
    // The lower right end of the ranges maps to the full width and height, one past the last pixel
    // in each direction.
    EXPECT_EQ(plot->MarkerPosition(6), QPoint(plot->PlotWidth(), plot->PlotHeight()));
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

class ResponseGraphFillTest : public ResponseGraphTest, public ::testing::WithParamInterface<FillCase> {};

// The fill is tested at 1 kHz only. For a 9 dB peak on a layer 200 high, the curve is at row 50
// and its base at 100: 4 dB falls at 77.8, inside, and -4 dB at 122.2, outside.
TEST_P(ResponseGraphFillTest, RegionBetweenTheCurveAndItsBase) {
    const FillCase& c = GetParam();
    const PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0};
    const QPainterPath path = BandFillPath(m, c.kind, c.gain, c.curve);
    const double x = m.ScreenX(2625.0);
    EXPECT_TRUE(path.contains(QPointF(x, m.ScreenY(c.insideValue))));
    EXPECT_FALSE(path.contains(QPointF(x, m.ScreenY(c.outsideValue))));
}

// Peaks and shelves are filled between the curve and 0 dB, whichever side the curve is on. The
// filter is filled from its curve downwards: with the curve at -3 dB, -10 dB is inside and 0 dB is
// not.
INSTANTIATE_TEST_SUITE_P(
    ResponseGraph, ResponseGraphFillTest,
    ::testing::Values(FillCase{"PeakBoost", SectionKind::Peaking, 9.0, Bump(9.0), 4.0, -4.0},
                      FillCase{"PeakCut", SectionKind::Peaking, -9.0, Bump(-9.0), -4.0, 4.0},
                      FillCase{"LowShelfCut", SectionKind::LowShelf, -6.0, Constant(-6.0), -3.0, -9.0},
                      FillCase{"HighShelfBoost", SectionKind::HighShelf, 6.0, Constant(6.0), 3.0, 9.0},
                      FillCase{"Filter", SectionKind::HighPass2Damped, 0.0, Constant(-3.0), -10.0, 0.0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ResponseGraphTest, SelectedBandFillIsTranslucentGreyAndFollowsTheCurveDisplay) {
    const std::vector<double> raised = Constant(9.0);
    plot->Overlays().SetSelectedReadout(ReadoutKind::Peak, 9.0, 3500.0, 15000.0, 1.4);
    // No curve is set on the graph itself, so the fill alone can colour the point inside. Level
    // 4.5 is halfway between 0 dB and the flat 9 dB curve.
    plot->Overlays().SetSelectedFill(SectionKind::Peaking, raised.data(), kPoints);
    const QPoint inside(PixelX(2300.0), PixelY(4.5));  // away from grid lines and the read-out
    const QPoint outside(PixelX(2300.0), PixelY(-4.5));
    plot->Overlays().SetSelectedShown(true);
    plot->RepaintCurves();
    EXPECT_EQ(plot->CurveLayer().pixelColor(inside), QColor(15, 15, 15)) << "grey at alpha 30 over black";
    EXPECT_EQ(plot->CurveLayer().pixelColor(outside), QColor(Qt::black));
    // Hiding the selection has to take its fill away as well, and the kept layer shows this only
    // after the repaint.
    plot->Overlays().SetSelectedShown(false);
    plot->RepaintCurves();
    EXPECT_EQ(plot->CurveLayer().pixelColor(inside), QColor(Qt::black));
}

// --- Geometry and layout ---

TEST_F(ResponseGraphTest, TheMappingPutsTheRangesEndsOnTheLayersEdges) {
    const PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0};
    EXPECT_DOUBLE_EQ(m.ScreenX(966.0), 0.0);
    EXPECT_DOUBLE_EQ(m.ScreenX(3840.0), 1000.0);
    EXPECT_DOUBLE_EQ(m.ScreenX(2403.0), 500.0);
    EXPECT_DOUBLE_EQ(m.ScreenY(18.0), 0.0);
    EXPECT_DOUBLE_EQ(m.ScreenY(-18.0), 200.0);
    EXPECT_DOUBLE_EQ(m.ScreenY(0.0), 100.0);
    EXPECT_DOUBLE_EQ(m.ScreenY(9.0), 50.0);
}

// The overlays need no widget: painted over any image with a mapping, a placed marker shows in its
// colour at its position and the notice in its own; slots never placed show nothing.
TEST_F(ResponseGraphTest, OverlaysPaintOnAnyImage) {
    const PlotMapping m{1000, 200, 966.0, 3840.0, -18.0, 18.0};
    QImage image(1000, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    EqOverlayPainter overlays;
    {
        // The inner block ends the painter before the image is read, and before a second painter
        // is started on the same image.
        QPainter painter(&image);
        overlays.Paint(painter, m, QFont());
    }
    EXPECT_EQ(CountPixels(image, image.rect(), [](QColor c) { return c != QColor(Qt::black); }), 0);
    overlays.PlaceMarker(3, MarkerShape::Band, 2403.0, 9.0, kMagenta);
    // Four fifths of the way across the range, so at x = 800 on this layer; level 0 puts it at y =
    // 100.
    overlays.PlaceMarker(11, MarkerShape::LowPass, 966.0 + 2874.0 * 0.8, 0.0, Qt::green);
    overlays.SetNotice(100, 120, 30, kBypassGrey, "Times New Roman", "BYPASS");
    {
        QPainter painter(&image);
        overlays.Paint(painter, m, QFont());
    }
    EXPECT_EQ(overlays.MarkerPosition(3, m), QPoint(500, 50));
    EXPECT_EQ(image.pixelColor(500, 50), kMagenta);
    EXPECT_EQ(image.pixelColor(800, 100), QColor(Qt::green));
    EXPECT_GT(CountColour(image, kBypassGrey, QRect(100, 120, 300, 80)), 100);
}

TEST_F(ResponseGraphTest, LayoutLeavesRoomForTheLabelsAndDropsThemWhenThereIsNone) {
    const QRect curve = plot->CurveRect();
    EXPECT_EQ(curve.top(), 10) << "no plot title";
    // Left plus width is the exclusive right edge, which leaves a margin of 10 pixels.
    EXPECT_EQ(curve.left() + curve.width(), plot->width() - 10);
    EXPECT_GT(curve.left(), 20);
    const auto x = plot->XLabels();
    ASSERT_FALSE(x.empty());
    EXPECT_GE(x.front().rect.top(), curve.top() + curve.height());
    EXPECT_LE(x.front().rect.bottom(), plot->height());
    for (const PlacedLabel& y : plot->YLabels()) EXPECT_LE(y.rect.right(), curve.left() - 2);

    // Too low for the frequency labels, and the next size is too narrow for the level labels. In
    // both cases the labels go, but the layer keeps at least one pixel.
    plot->resize(1070, 20);
    EXPECT_TRUE(plot->XLabelTexts().isEmpty());
    EXPECT_GE(plot->PlotHeight(), 1);
    plot->resize(40, 255);
    EXPECT_TRUE(plot->YLabelTexts().isEmpty());
    EXPECT_GE(plot->PlotWidth(), 1);
    // Dropping labels must leave no trace: back at this size, the layout is the same as the one
    // measured at the start.
    plot->resize(1070, 255);
    EXPECT_EQ(plot->XLabelTexts().size(), 10);
    EXPECT_EQ(plot->CurveRect(), curve);
}

TEST_F(ResponseGraphTest, MouseEventsAreReportedInControlPixels) {
    plot->show();
    // The spies must exist before the events are sent, as they record only what is emitted
    // afterwards. Arguments 0 to 3 are button, modifiers, x and y.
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
    // More than one move may be reported, so only the last one is compared with the position sent.
    ASSERT_GE(move.count(), 1);
    EXPECT_EQ(move.last()[2].toInt(), 130);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][3].toInt(), 70);
}

}  // namespace
}  // namespace korvade

namespace korvade {
namespace {

// A printed graph is drawn by the same code as the control: painted whole onto an image of the
// control's size, it gives the control's own pixels, with curves, labels, markers and a read-out,
// at the level axis of phase units as well as of dB.
TEST_F(ResponseGraphTest, PaintedWholeItGivesTheControlsPixels) {
    for (const LevelAxis& axis : {LevelAxis{}, LevelAxis{7, QString(), 10.0}}) {
        SCOPED_TRACE(axis.unit.toStdString());
        plot->resize(900, 280);
        plot->SetLevelAxis(axis.gridLines, axis.unit, axis.labelScale);
        const std::vector<double> bump = Bump(6.0);
        const std::vector<double> dip = Bump(-9.0);
        plot->SetCurve(bump.data(), kPoints, 1, Qt::red);
        plot->SetCurve(dip.data(), kPoints, 2, Qt::green);
        plot->Overlays().PlaceMarker(0, MarkerShape::Band, 2625.0, 6.0, MarkerQColour(0));
        plot->Overlays().PlaceMarker(10, MarkerShape::HighPass, 1500.0, 0.0, MarkerQColour(10));
        plot->Overlays().SetMarkerReadout(0, 1000.0, 6.0, 1.7, SectionKind::Peaking);
        plot->Overlays().SetAllReadoutsShown(true);
        plot->RepaintCurves();
        // Both pictures need the same pixel format and size for the comparison at the end to be
        // about their contents.
        const QImage shown = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage painted(plot->size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        QFont labelFont = plot->font();
        // The labels must be set in the control's own font at the same point size, or their pixels
        // and the room left for them would differ.
        labelFont.setPointSize(8);
        // The control draws its curves newest first.
        std::vector<GraphCurve> curves;
        for (int id : plot->CurveIds()) curves.push_back({plot->CurveValues(id), plot->CurveColour(id)});
        // The target rectangle has the control's own size, so nothing is scaled, and the overlays
        // are the very ones the control paints.
        PaintResponseGraph(painter, QRectF(QPointF(0, 0), plot->size()), plot->size(), labelFont, axis, curves,
                           &plot->Overlays());
        painter.end();
        ASSERT_EQ(shown.size(), painted.size());
        EXPECT_TRUE(shown == painted);
        // Two pictures that both lack the curves would also be equal, so this makes sure that
        // something was drawn.
        EXPECT_GT(CountColour(painted, Qt::red, plot->CurveRect()), 100);
    }
}

}  // namespace
}  // namespace korvade
