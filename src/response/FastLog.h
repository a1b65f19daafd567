#pragma once

#include <bit>
#include <cstdint>
#include <numbers>

namespace korvade::response {

// Nonzero when Log10Ratio does not take x, zero when x is a normal positive double (no zero,
// subnormal, infinity, NaN or negative number). Integer operations only, so that a loop can OR the
// flags of its points together in vectors of any width: with e the biased exponent and sign (bits
// 63..52), v = e + 1 is 2..2047 exactly for the normal positive numbers.
[[gnu::always_inline]] inline std::uint64_t OutsideLogRange(double x) {
    const std::uint64_t v = (std::bit_cast<std::uint64_t>(x) >> 52) + 1;
    return (v >> 11) | ((v - 2) >> 63);
}

inline bool InLogRange(double x) {
    return OutsideLogRange(x) == 0;
}

// log10(x / y) for x and y with InLogRange, in plain IEEE operations only (no call, no table, no
// branch), so that it vectorises and every vector width gives the same bits.
//
// x = 2^ex·mx and y = 2^ey·my with mx, my in [1, 2) are read from the bits; one of the mantissas is
// halved or doubled so that mx / my lies in [1/√2, √2], and then
//   log10(x / y) = k·log10(2) + (2 / ln 10)·atanh(t),   k = ex − ey (± 1),   t = (mx − my) / (mx + my),
// with |t| ≤ 0.1716 (mx − my is exact: the mantissas are within a factor of two of each other).
// atanh(t) / t = 1 + t²/3 + t⁴/5 + … is summed up to t¹⁶/17; the first term left out is below
// 1e-15 of the sum. The error is a few units in the last place of the result: against log10(x / y)
// in extended precision, 10·Log10Ratio(x, y) is within 2e-15 of its value plus 1e-15 dB over the
// whole normal range (measured 1.3e-15 and 4e-16; tests/response/FastLogTest.cpp), so below 1e-12 dB
// for any curve value from −300 to +20 dB. The one division is the one that forms t; x / y itself is
// never formed, so a quotient outside the double range is no problem.
[[gnu::always_inline]] inline double Log10Ratio(double x, double y) {
    constexpr std::uint64_t kMantissaMask = 0x000F'FFFF'FFFF'FFFFull;
    constexpr std::uint64_t kOneBits = 0x3FF0'0000'0000'0000ull;
    constexpr std::uint64_t kTwoPow52Bits = 0x4330'0000'0000'0000ull;  // 2^52: its low bits hold an integer
    constexpr double kTwoPow52 = 0x1p52;
    constexpr double kSqrt2 = std::numbers::sqrt2;
    // log10(2) = kLog10Of2High + kLog10Of2Low; the high part has 30 significant bits, so k times it
    // is exact for every k the exponents give (|k| < 2^11).
    constexpr double kLog10Of2High = 0x1.34413508p-2;
    constexpr double kLog10Of2Low = 0x1.f79fef311f12bp-34;
    constexpr double kC = 2.0 / std::numbers::ln10;

    const std::uint64_t bx = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t by = std::bit_cast<std::uint64_t>(y);
    // The biased exponents as doubles, exactly: 2^52 + e − 2^52.
    const double ex = std::bit_cast<double>((bx >> 52) | kTwoPow52Bits) - kTwoPow52;
    const double ey = std::bit_cast<double>((by >> 52) | kTwoPow52Bits) - kTwoPow52;
    double mx = std::bit_cast<double>((bx & kMantissaMask) | kOneBits);
    const double my = std::bit_cast<double>((by & kMantissaMask) | kOneBits);
    // up = 1 when mx / my > √2 (mx is halved), down = 1 when it is below 1/√2 (mx is doubled); the
    // factor 1 − up/2 + down is 1/2, 2 or 1, exactly.
    const double up = mx > kSqrt2 * my ? 1.0 : 0.0;
    const double down = my > kSqrt2 * mx ? 1.0 : 0.0;
    mx *= 1.0 - 0.5 * up + down;
    const double k = (ex - ey) + (up - down);

    const double t = (mx - my) / (mx + my);
    const double z = t * t;
    double p = kC / 17.0;
    p = p * z + kC / 15.0;
    p = p * z + kC / 13.0;
    p = p * z + kC / 11.0;
    p = p * z + kC / 9.0;
    p = p * z + kC / 7.0;
    p = p * z + kC / 5.0;
    p = p * z + kC / 3.0;
    const double series = t * kC + t * z * p;
    return k * kLog10Of2High + (k * kLog10Of2Low + series);
}

}  // namespace korvade::response
