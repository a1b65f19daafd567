/*
 * Works out meter levels from a preset record and packs them into the level reply. SimulateLevels
 * takes the inputs first, keeping a signed linear amplitude for each, then builds the outputs from
 * those amplitudes, since signals add as amplitudes and not as decibels. LevelReplyPayload passes
 * each level through LevelTriple and puts the limiter bits last.
 */
#include "sim/LevelSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ValueScales.h"

namespace korvade {

namespace {
constexpr double kSilence = -std::numeric_limits<double>::infinity();
constexpr int kGainZeroCode = 280;
constexpr int kThresholdZeroCode = 180;
constexpr std::uint32_t kLargestReading = 0xFFFEFF00u;  // just below the "no reading" triple

double SignalDb(std::uint16_t testSignal) {
    switch (testSignal) {
        case 1:
            return levels::kPinkNoiseDb;
        case 2:
            return levels::kWhiteNoiseDb;
        case 3:
            return levels::kSineDb;
        default:
            return kSilence;  // analog input: nothing connected
    }
}

double GainOf(const PresetRecord& record, int channel) {
    return GainDb(record.Gain(channel) - kGainZeroCode);
}
}  // namespace

SimulatedLevels SimulateLevels(const PresetRecord& record) {
    SimulatedLevels result;
    double signal = SignalDb(record.TestSignal());
    std::array<double, kInputs> amplitude{};
    for (int i = 0; i < kInputs; ++i) {
        double db = record.Mute(i) ? kSilence : signal + GainOf(record, i);
        result.db[static_cast<std::size_t>(i)] = db;
        double a = std::isinf(db) ? 0.0 : std::pow(10.0, db / 20.0);
        amplitude[static_cast<std::size_t>(i)] = record.Polarity(i) != 0 ? -a : a;
    }
    for (int o = kInputs; o < kChannels; ++o) {
        double sum = 0.0;
        for (int i = 0; i < kInputs; ++i)
            if (record.MatrixMask(o) & (1u << i)) sum += amplitude[static_cast<std::size_t>(i)];
        // Two unmuted inputs at +3 dB have amplitudes of about 1.41, so routed together they give
        // 2.83, or +9 dB before the output gain. With one inverted they cancel; the 1e-12 floor
        // turns a tiny rounding remainder into silence.
        double db = kSilence;
        if (!record.Mute(o) && std::abs(sum) > 1e-12) db = 20.0 * std::log10(std::abs(sum)) + GainOf(record, o);
        result.db[static_cast<std::size_t>(o)] = db;
        CompSettings comp = record.Comp(o);
        double thresholdDb = (comp.threshold - kThresholdZeroCode) * kThresholdStepDb;
        // Silence is minus infinity and cannot exceed a threshold, so a muted output sets no bit.
        // Out1 uses bit 0.
        if (comp.ratio != 0 && db > thresholdDb) result.limiterBits |= static_cast<std::uint8_t>(1u << (o - kInputs));
    }
    return result;
}

std::array<std::uint8_t, 3> LevelTriple(double displayDb) {
    if (std::isinf(displayDb) && displayDb < 0) return {0, 0, 0};
    double value = std::ldexp(1.0, 27) * std::pow(10.0, (displayDb - levels::kMeterZeroOffsetDb) / 20.0);
    // 0 dB gives 1689701, or 0x0019C865, sent as 19 00 C8 with the lowest byte dropped. The clamp
    // also keeps the cast within 32 bits.
    auto reading = static_cast<std::uint32_t>(std::clamp(value, 0.0, static_cast<double>(kLargestReading)));
    return {static_cast<std::uint8_t>(reading >> 16), static_cast<std::uint8_t>(reading >> 24),
            static_cast<std::uint8_t>(reading >> 8)};
}

Bytes LevelReplyPayload(const PresetRecord& record) {
    SimulatedLevels simulated = SimulateLevels(record);
    Bytes payload;
    payload.reserve(25);
    for (double db : simulated.db) {
        auto triple = LevelTriple(db);
        payload.insert(payload.end(), triple.begin(), triple.end());
    }
    payload.push_back(simulated.limiterBits);
    return payload;
}

}  // namespace korvade
