#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/FrequencyScales.h"
#include "response/BandFit.h"
#include "response/FilterMapping.h"
#include "model/PresetRecord.h"

namespace korvade::response {
namespace {

// A room: flat at 80 dB with three modes, each a cookbook peak, measured 15 Hz .. 1 kHz.
Curve RoomWithThreeModes() {
    const TextFilter modes[] = {{0, TextFilterKind::Peak, 42.0, 9.0, 8.0, std::nullopt},
                                {0, TextFilterKind::Peak, 87.0, 7.0, 10.0, std::nullopt},
                                {0, TextFilterKind::Peak, 155.0, 6.0, 6.0, std::nullopt}};
    Curve curve;
    curve.fill(std::nan(""));
    for (int i = 0; i < kGridSize; ++i) {
        const double hz = Grid().hz[static_cast<std::size_t>(i)];
        if (hz < 15.0 || hz > 1000.0) continue;
        double db = 80.0;
        for (const TextFilter& mode : modes) db += TextFilterDb(mode, hz);
        curve[static_cast<std::size_t>(i)] = db;
    }
    return curve;
}

std::array<PeqBand, kBands> FlatBands() {
    std::array<PeqBand, kBands> bands{};
    for (PeqBand& b : bands) b = {static_cast<std::uint16_t>(kEqGainZeroCode), 170, 25, 0};
    return bands;
}

FitRequest RoomRequest() {
    FitRequest request;
    request.base = RoomWithThreeModes();
    request.target = TiltedTarget(request.base, 20.0, 300.0, 0.0);
    request.lowHz = 20.0;
    request.highHz = 300.0;
    request.start = FlatBands();
    return request;
}

TEST(BandFitTest, ThreeRoomModesAreTakenDownWithinTheLimits) {
    const FitRequest request = RoomRequest();
    const FitResult fit = FitBands(request);
    EXPECT_LE(fit.rmsAfterDb * 3.0, fit.rmsBeforeDb) << "before " << fit.rmsBeforeDb << " after " << fit.rmsAfterDb;
    EXPECT_LT(fit.worstAfterDb, fit.worstBeforeDb);
    for (const PeqBand& band : fit.bands) {
        // On the unit's grid, and no boost at all below 500 Hz (the default limit).
        EXPECT_LE(band.freq, 300);
        EXPECT_LE(band.q, 100);
        EXPECT_LE(band.gain, FreqFromIndex(band.freq) < 500.0 ? 120 : 180);
        EXPECT_EQ(band.type, 0);
    }
    // The reported figures are what the bands do, measured on every grid point of the range.
    double squares = 0.0;
    int count = 0;
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double hz = Grid().hz[k];
        if (hz < 20.0 || hz > 300.0) continue;
        double db = request.base[k];
        for (const PeqBand& band : fit.bands)
            if (band.gain != kEqGainZeroCode) db += BandDb(band, hz);
        squares += (db - request.target[k]) * (db - request.target[k]);
        ++count;
    }
    EXPECT_NEAR(std::sqrt(squares / count), fit.rmsAfterDb, 0.1);
}

// The room's 9 dB mode asks for a deeper cut than the tighter limits allow: no band goes below the
// limit's gain code, and the deepest band sits on it. With the default 12 dB no band needs it.
TEST(BandFitTest, CutsStopAtTheCutLimit) {
    struct Case {
        double maxCutDb;
        int lowestCode;  // 0.1 dB per code, 0 dB at 120
        bool reached;
    };
    for (const Case& c : {Case{6.0, 60, true}, Case{8.0, 40, true}, Case{12.0, 0, false}}) {
        SCOPED_TRACE(c.maxCutDb);
        FitRequest request = RoomRequest();
        request.limits.maxCutDb = c.maxCutDb;
        const FitResult fit = FitBands(request);
        int deepest = kEqGainZeroCode;
        for (const PeqBand& band : fit.bands) {
            EXPECT_GE(band.gain, c.lowestCode);
            deepest = std::min(deepest, static_cast<int>(band.gain));
        }
        if (c.reached) {
            EXPECT_EQ(deepest, c.lowestCode);
        } else {
            EXPECT_GT(deepest, c.lowestCode);
        }
        EXPECT_LT(deepest, kEqGainZeroCode) << "the modes are cut";
    }
}

// The RMS difference over every grid point of the request's range with `bands` (flat ones left out).
double RmsWith(const FitRequest& request, const std::array<PeqBand, kBands>& bands) {
    double squares = 0.0;
    int count = 0;
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double hz = Grid().hz[k];
        if (hz < request.lowHz || hz > request.highHz) continue;
        double db = request.base[k];
        for (const PeqBand& band : bands)
            if (band.gain != kEqGainZeroCode) db += BandDb(band, hz);
        squares += (db - request.target[k]) * (db - request.target[k]);
        ++count;
    }
    return std::sqrt(squares / count);
}

// No band is spent on a few tenths of a decibel: each fitted band lowers the RMS difference by 0.1 dB
// at least, and of two within a third of an octave (ten steps) the lesser by 0.5 dB; the bands left
// over are flat, free for the user.
TEST(BandFitTest, BandsThatBuyTooLittleAreLeftFlat) {
    const FitRequest request = RoomRequest();
    const FitResult fit = FitBands(request);
    const double rms = RmsWith(request, fit.bands);
    std::array<double, kBands> worth{};
    int flat = 0;
    for (std::size_t b = 0; b < fit.bands.size(); ++b) {
        if (fit.bands[b].gain == kEqGainZeroCode) {
            ++flat;
            continue;
        }
        std::array<PeqBand, kBands> without = fit.bands;
        without[b].gain = static_cast<std::uint16_t>(kEqGainZeroCode);
        worth[b] = RmsWith(request, without) - rms;
        // The fit judges on every fifth grid point; the figure here takes them all.
        EXPECT_GE(worth[b], 0.1 - 0.02) << "band " << b + 1;
    }
    EXPECT_GE(flat, 1) << "three modes leave bands over";
    for (std::size_t a = 0; a < fit.bands.size(); ++a) {
        for (std::size_t b = a + 1; b < fit.bands.size(); ++b) {
            if (fit.bands[a].gain == kEqGainZeroCode || fit.bands[b].gain == kEqGainZeroCode) continue;
            if (std::abs(fit.bands[a].freq - fit.bands[b].freq) >= 10) continue;
            EXPECT_GE(std::min(worth[a], worth[b]), 0.5 - 0.05) << "bands " << a + 1 << " and " << b + 1;
        }
    }
    EXPECT_LE(fit.rmsAfterDb * 3.0, fit.rmsBeforeDb);
}

TEST(BandFitTest, TheSameInputGivesTheSameBands) {
    const FitResult first = FitBands(RoomRequest());
    const FitResult second = FitBands(RoomRequest());
    EXPECT_EQ(first.bands, second.bands);
    EXPECT_EQ(first.rmsAfterDb, second.rmsAfterDb);
}

TEST(BandFitTest, FixedBandsStayAndLimitsHold) {
    FitRequest request = RoomRequest();
    const PeqBand kept{static_cast<std::uint16_t>(140), 250, 30, 2};  // a high shelf, not to be touched
    request.start[6] = kept;
    request.movable = 0b0011111;  // bands 1..5
    request.limits.maxCutDb = 3.0;
    const FitResult fit = FitBands(request);
    EXPECT_EQ(fit.bands[6], kept);
    EXPECT_EQ(fit.bands[5], request.start[5]) << "not movable";
    for (int b = 0; b < 5; ++b) EXPECT_GE(fit.bands[static_cast<std::size_t>(b)].gain, 90) << "cut at most 3 dB";
    EXPECT_LT(fit.rmsAfterDb, fit.rmsBeforeDb);
}

// A response that is flat at 80 dB but for what one band would take away exactly, to be fitted over
// lowHz..highHz from flat bands.
FitRequest OneBandAway(const PeqBand& band, double lowHz, double highHz) {
    FitRequest request;
    request.lowHz = lowHz;
    request.highHz = highHz;
    request.target.fill(80.0);
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        request.base[k] = 80.0 - BandDb(band, Grid().hz[k]);
    }
    request.start = FlatBands();
    return request;
}

// The room's error is one low shelf: the start bands that hold it exactly (or nearly) are not given up
// for the peaks the placement would put there, and a shelf stays a shelf while its codes are refined.
TEST(BandFitTest, StartBandsThatFitBetterStayAndShelvesKeepTheirType) {
    const PeqBand shelf{static_cast<std::uint16_t>(90), 150, 30, 1};  // low shelf, -3 dB
    FitRequest request = OneBandAway(shelf, 20.0, 2000.0);
    struct Case {
        const char* what;
        PeqBand start;
    };
    for (const Case& c : {Case{"exact", shelf}, Case{"two frequency steps off", PeqBand{90, 152, 30, 1}},
                          Case{"a Q step off", PeqBand{90, 150, 31, 1}}}) {
        SCOPED_TRACE(c.what);
        request.start[0] = c.start;
        const FitResult fit = FitBands(request);
        EXPECT_EQ(fit.bands[0], shelf);
        EXPECT_LT(fit.rmsAfterDb, 1e-9);
        EXPECT_LE(fit.rmsAfterDb, fit.rmsBeforeDb);
    }
}

// One mode, which one band takes away whole: the bands the fit does not need keep what they had
// (a presence cut far above the range), not a flat setting.
TEST(BandFitTest, ABandTheFitDoesNotNeedKeepsItsSetting) {
    const PeqBand mode{static_cast<std::uint16_t>(60), static_cast<std::uint16_t>(IndexFromFreq(63.0)), 40, 0};
    FitRequest request = OneBandAway(mode, 20.0, 300.0);
    const PeqBand presence{static_cast<std::uint16_t>(80), static_cast<std::uint16_t>(IndexFromFreq(5000.0)), 30, 0};
    request.start[6] = presence;
    const FitResult fit = FitBands(request);
    EXPECT_LT(fit.rmsAfterDb, 0.05);
    EXPECT_EQ(fit.bands[6], presence);
}

TEST(BandFitTest, AnOutputsCrossoversShapeBothBaseAndTarget) {
    PresetRecord record = DefaultRecord();
    const int channel = 5;  // Out2
    record.SetHighPass(channel, static_cast<std::uint16_t>(IndexFromFreq(100.0)), 4);
    const PeqBand cut{static_cast<std::uint16_t>(60), static_cast<std::uint16_t>(IndexFromFreq(1000.0)), 40, 0};
    record.SetBand(channel, 2, cut);
    record.SetBand(channel, 3, cut);
    record.SetPeqBypassMask(channel, 1u << 3);
    Curve measured = RoomWithThreeModes();
    const Curve target = TiltedTarget(measured, 20.0, 300.0, 0.0);
    const FitRequest request = OutputFitRequest(measured, target, record, channel);
    std::size_t at20 = 0;
    while (Grid().hz[at20] < 20.0) ++at20;
    EXPECT_LT(request.base[at20], measured[at20] - 20.0) << "the high-pass takes the lows down";
    for (std::size_t k = 0; k < measured.size(); ++k) {
        if (std::isnan(measured[k])) continue;
        ASSERT_NEAR(request.base[k] - request.target[k], measured[k] - target[k], 1e-9) << "at " << Grid().hz[k];
    }
    EXPECT_EQ(request.start[2], cut);
    EXPECT_EQ(request.start[3].gain, kEqGainZeroCode) << "a bypassed band starts flat";
    EXPECT_EQ(request.start[3].type, 0);
}

TEST(BandFitTest, ATargetFileKeepsItsShapeAtTheMeasuredLevel) {
    Curve measured;
    measured.fill(std::nan(""));
    Curve houseCurve;
    for (int i = 0; i < kGridSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double hz = Grid().hz[k];
        houseCurve[k] = hz < 100.0 ? 4.0 : 0.0;  // written around 0 dB, +4 dB in the lows
        if (hz >= 50.0 && hz <= 5000.0) measured[k] = hz < 1000.0 ? 82.0 : 78.0;
    }
    const Curve levelled = LevelledTarget(houseCurve, measured, 50.0, 5000.0);
    EXPECT_NEAR(MedianLevel(levelled, 50.0, 5000.0), 82.0, 1e-9);
    EXPECT_NEAR(levelled[0] - levelled[kGridSize - 1], 4.0, 1e-9);
    EXPECT_TRUE(std::isnan(MedianLevel(measured, 10.0, 40.0))) << "nothing measured there";
}

TEST(BandFitTest, ARangeWithoutMeasuredPointsIsRefused) {
    FitRequest request = RoomRequest();
    request.lowHz = 5000.0;
    request.highHz = 8000.0;  // the room was measured up to 1 kHz
    EXPECT_THROW(FitBands(request), std::invalid_argument);
}

TEST(BandFitTest, TiltedTargetFallsByItsSlopeAboutTheMiddle) {
    Curve flat;
    flat.fill(70.0);
    const Curve target = TiltedTarget(flat, 100.0, 400.0, -1.5);
    for (int i = 0; i < kGridSize; ++i) {
        const double hz = Grid().hz[static_cast<std::size_t>(i)];
        EXPECT_NEAR(target[static_cast<std::size_t>(i)], 70.0 - 1.5 * std::log2(hz / 200.0), 1e-9);
    }
}

}  // namespace
}  // namespace korvade::response
