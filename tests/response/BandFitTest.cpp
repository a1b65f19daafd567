#include <gtest/gtest.h>

#include <cmath>

#include "model/FrequencyScales.h"
#include "response/BandFit.h"
#include "response/FilterMapping.h"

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
        EXPECT_GE(band.gain, 0) << "cut at most 12 dB";
        EXPECT_GE(band.gain, 0);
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
