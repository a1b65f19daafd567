#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "response/Measurement.h"

namespace korvade::response {
namespace {

// The same three points as each program writes them.
struct FormatCase {
    const char* name;
    const char* text;
    bool phase;
};

TEST(MeasurementTest, ReadsRewTextFrdAndCsv) {
    const FormatCase cases[] = {
        {"REW text", "* Measurement data measured by REW V5.31\n* Source: Umik-1\n* Freq(Hz) SPL(dB) Phase(degrees)\n"
                     "20.000 80.5 -12.0\n40.000 83.25 -30.5\n1000.000 75.0 10.0\n", true},
        {"frd", "# woofer.frd\n20 80.5\n40 83.25\n1000 75\n", false},
        {"csv", "Frequency (Hz),SPL (dB),Phase (deg)\n20,80.5,-12\n40,83.25,-30.5\n1000,75,10\r\n", true},
        {"semicolon csv", "Hz;dB\n20;80,5\n40;83,25\n1000;75\n", false},
        {"tabs", "20\t80.5\n40\t83.25\n1000\t75\n", false},
        {"comma and blank", "* Freq(Hz), SPL(dB), Phase(degrees)\n20, 80.5, -12\n40,  83.25, -30.5\n1000, 75, 10\n", true},
        {"blanks with decimal commas", "20 80,5\n40 83,25\n1000 75\n", false},
        {"columns after the phase", "20\t80.5\t-12\t0.9\t\t1\n40\t83.25\t-30.5\t0.8\t\t1\n1000\t75\t10\t0.7\t\t1\n", true},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Measurement m = ReadMeasurement(c.text);
        EXPECT_EQ(m.hz, (std::vector<double>{20.0, 40.0, 1000.0}));
        EXPECT_EQ(m.db, (std::vector<double>{80.5, 83.25, 75.0}));
        EXPECT_EQ(m.phaseDegrees.size(), c.phase ? 3u : 0u);
    }
}

struct Refusal {
    std::string text;
    int line;
    const char* says;
};

TEST(MeasurementTest, RefusesABadLineByItsNumber) {
    const Refusal cases[] = {
        {"20 80\n40 81\n* fine\nnoise\n", 4, "not a point"},
        {"20 80\n40 81\n30 82\n", 3, "do not rise"},
        {"20 80\n40 81\n40 82\n", 3, "do not rise"},
        {"0.5 80\n40 81\n", 1, "outside 1 Hz"},
        {"20 80\n40 999\n", 2, "±300 dB"},
        {"20 80 10\n40 81\n", 2, "without a phase"},
        {"20 80\n40 81 5\n", 2, "a phase among"},
        {"20 80\n", 0, "at least two points"},
        {"Frequency,SPL\n", 0, "at least two points"},
        // A first line with a number is a point, never a header: one whose level is no number is refused.
        {"20 nan\n40 81\n", 1, "not a point"},
        {"20 1e400\n40 81\n", 1, "not a point"},
        {"Freq(Hz) SPL(dB)\n20\n40 81\n", 2, "not a point"},
        // A line longer than any real one, header or point, is refused before it is split.
        {std::string(1001, 'x') + "\n20 80\n40 81\n", 1, "longer than 1000 characters"},
        {"20 80\n40;" + std::string(2000, ';') + "81\n", 2, "longer than 1000 characters"},
        {"20 80\n40 81" + std::string(1000, ' ') + "5\n", 2, "longer than 1000 characters"},
    };
    for (const Refusal& c : cases) {
        try {
            ReadMeasurement(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const MeasurementError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text << " → " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " → " << e.what();
        }
    }
}

TEST(MeasurementTest, OnTheGridInterpolatesInLogFrequencyAndLeavesTheRestUnmeasured) {
    // 100 Hz at 80 dB, 400 Hz at 70 dB: 200 Hz lies half-way in log frequency, at 75 dB.
    const Curve curve = MeasurementOnGrid(ReadMeasurement("100 80\n400 70\n"));
    const Curve& hz = Grid().hz;
    int measured = 0;
    for (int i = 0; i < kGridSize; ++i) {
        const double f = hz[static_cast<std::size_t>(i)];
        const double v = curve[static_cast<std::size_t>(i)];
        if (f < 100.0 || f > 400.0) {
            EXPECT_TRUE(std::isnan(v)) << f;
            continue;
        }
        ++measured;
        EXPECT_NEAR(v, 80.0 - 10.0 * std::log2(f / 100.0) / 2.0, 1e-9) << f;
    }
    EXPECT_GT(measured, 500) << "two octaves of the grid";
}

// The phase in the graph's units (18 a half turn), interpolated on the unwrapped phase: from 170° at
// 100 Hz to −170° at 400 Hz is a step of 20° across the wrap, so 200 Hz lies at 180°; a file without
// phase gives none.
TEST(MeasurementTest, ThePhaseIsInterpolatedAcrossTheWrapAndWrappedToTheGraph) {
    const Curve phase = MeasuredPhaseOnGrid(ReadMeasurement("100 80 170\n400 70 -170\n"));
    const Curve& hz = Grid().hz;
    for (int i = 0; i < kGridSize; ++i) {
        const double f = hz[static_cast<std::size_t>(i)];
        const double v = phase[static_cast<std::size_t>(i)];
        if (f < 100.0 || f > 400.0) {
            EXPECT_TRUE(std::isnan(v)) << f;
            continue;
        }
        const double degrees = 170.0 + 20.0 * std::log2(f / 100.0) / 2.0;  // unwrapped
        const double expected = degrees > 180.0 ? (degrees - 360.0) / 10.0 : degrees / 10.0;
        ASSERT_NEAR(v, expected, 1e-9) << f;
        ASSERT_LE(std::abs(v), 18.0) << f;
    }
    for (double v : MeasuredPhaseOnGrid(ReadMeasurement("100 80\n400 70\n"))) ASSERT_TRUE(std::isnan(v));
}

TEST(MeasurementTest, SmoothingAveragesWithinTheFractionOfAnOctave) {
    Curve curve;
    curve.fill(std::nan(""));
    for (int i = 2000; i < 3000; ++i) curve[static_cast<std::size_t>(i)] = 10.0;
    curve[2500] = 10.0 + 1000.0;  // one spike
    const Curve third = SmoothCurve(curve, 3);
    const Curve twelfth = SmoothCurve(curve, 12);
    // A spike spreads over the window and loses height; a wider window spreads it more.
    EXPECT_LT(third[2500], twelfth[2500]);
    EXPECT_GT(twelfth[2500], 10.0);
    EXPECT_NEAR(third[2000 + 10], 10.0, 1e-12) << "flat stays flat, also at the edge";
    EXPECT_TRUE(std::isnan(third[1000])) << "unmeasured stays unmeasured";
    // The spike's energy is kept: the window means add up to the same total.
    double before = 0.0, after = 0.0;
    for (int i = 2100; i < 2900; ++i) {
        before += curve[static_cast<std::size_t>(i)];
        after += third[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(after, before, 1e-6);
    EXPECT_EQ(SmoothCurve(curve, 0)[2500], curve[2500]);
}

}  // namespace
}  // namespace korvade::response
