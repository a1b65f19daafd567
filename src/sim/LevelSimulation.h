#pragma once
#include <array>
#include <cstdint>

#include "model/PresetRecord.h"
#include "protocol/Message.h"

namespace korvade {

// The levels the virtual unit reports (reply to 0x40), worked out from its current record.
//
// Levels are in the unit's display dB, where 0 dB is the meters' "+0" mark (a reading of
// 2^27 · 10^(−38/20)). The analog inputs carry silence; a test signal feeds every input: pink
// noise at +3 dB, white noise at +4 dB, the sine at +2 dB, so that an input at 0 dB gain lights six
// of the nine input segments. An input's level follows its gain; a muted input is silent. The test
// signal is the same at every input, so an output sums the amplitudes of the inputs routed to it,
// an inverted input counting negative; then the output's gain applies, and a muted output is
// silent. An output's limiter bit is set while its level is above its compressor threshold and its
// ratio is not 1:1.0 (index 0).
namespace levels {
inline constexpr double kPinkNoiseDb = 3.0;
inline constexpr double kWhiteNoiseDb = 4.0;
inline constexpr double kSineDb = 2.0;
inline constexpr double kMeterZeroOffsetDb = 38.0;
}  // namespace levels

struct SimulatedLevels {
    // Display dB per channel (InA..InD, Out1..Out4); silence is -infinity.
    std::array<double, kChannels> db{};
    std::uint8_t limiterBits = 0;
};

SimulatedLevels SimulateLevels(const PresetRecord& record);

// The 3-byte reading of a level in display dB (b0, b1, b2 with value b1·2^24 + b0·2^16 + b2·2^8);
// silence is 00 00 00. A reading never comes out as FF FF FF, which means "no reading".
std::array<std::uint8_t, 3> LevelTriple(double displayDb);

// The 25-byte payload of the level reply.
Bytes LevelReplyPayload(const PresetRecord& record);

}  // namespace korvade
