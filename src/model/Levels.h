#pragma once
#include <cstdint>

namespace korvade {

// Level of one reading in dB: 20·log10((value + 1e-6) · 2^-27); 2^27 is 0 dB.
double LevelDb(std::uint32_t value);

// Meter position of a reading: the number of thresholds t with t − 38 < level.
// Inputs have nine thresholds (position 0..9), outputs eight (0..8).
int InputMeterPosition(std::uint32_t value);
int OutputMeterPosition(std::uint32_t value);

// The segment rule of a level meter: how many of its bottom segments are lit for a value.
class MeterSegments {
public:
    MeterSegments(int segments, int max, int min = 0) : segments_(segments), max_(max), min_(min) {}

    // Clamps the value to min..max and stores it; returns false when it equals the current one.
    bool SetPosition(int value);
    int Position() const { return position_; }
    int Segments() const { return segments_; }
    // Lit segments, counted from the bottom.
    int Lit() const { return lit_; }

private:
    int segments_;
    int max_;
    int min_;
    int position_ = 0;
    int lit_ = 0;
};

}  // namespace korvade
