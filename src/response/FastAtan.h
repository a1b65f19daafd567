#pragma once

#include <bit>
#include <cstdint>
#include <numbers>

namespace korvade::response {

// atan(x) for any double, in plain IEEE operations only (no call, no table, no branch), so that it
// vectorises and every vector width gives the same bits. ±0 give ±0, ±∞ give ±π/2, NaN gives NaN.
//
// With a = |x|, y = n / d is a (n = a, d = 1) or, above 1, 1/a (n = 1, d = a; atan a = π/2 − atan y).
// y in [0, 1] is then taken to the nearest c of 0, 1/4, 1/2, 3/4, 1:
//   atan y = atan c + atan t,   t = (y − c) / (1 + c·y) = (n − c·d) / (d + c·n),   |t| ≤ 1/8,
// which takes one division. atan t = t − t³/3 + t⁵/5 − … is summed up to t¹⁷/17; the first term left
// out is below 1e-17 of the sum. The error is about one unit in the last place of the result
// (tests/response/FastAtanTest.cpp measures it against atan in extended precision).
[[gnu::always_inline]] inline double FastAtan(double x) {
    constexpr std::uint64_t kSignBit = 0x8000'0000'0000'0000ull;
    constexpr double kHalfPi = std::numbers::pi / 2.0;
    // atan of 1/4, 1/2, 3/4 and 1, each as a rounded value and the rest.
    constexpr double kAtanQuarter = 0x1.f5b75f92c80ddp-3, kAtanQuarterLow = 1.0698755618734451e-17;
    constexpr double kAtanHalf = 0x1.dac670561bb4fp-2, kAtanHalfLow = 2.2698777452961687e-17;
    constexpr double kAtanThreeQuarters = 0x1.4978fa3269ee1p-1, kAtanThreeQuartersLow = 1.5834785051444286e-17;
    constexpr double kAtanOne = std::numbers::pi / 4.0, kAtanOneLow = 3.061616997868383e-17;

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const double a = std::bit_cast<double>(bits & ~kSignBit);
    const bool inverted = a > 1.0;
    const double n = inverted ? 1.0 : a;
    const double d = inverted ? a : 1.0;
    // The nearest c, chosen by comparing n with the midpoints times d.
    const double c = n < 0.125 * d ? 0.0 : (n < 0.375 * d ? 0.25 : (n < 0.625 * d ? 0.5 : (n < 0.875 * d ? 0.75 : 1.0)));
    const double atanC = c == 0.0 ? 0.0
                         : c == 0.25 ? kAtanQuarter
                         : c == 0.5  ? kAtanHalf
                         : c == 0.75 ? kAtanThreeQuarters
                                     : kAtanOne;
    const double atanCLow = c == 0.0 ? 0.0
                            : c == 0.25 ? kAtanQuarterLow
                            : c == 0.5  ? kAtanHalfLow
                            : c == 0.75 ? kAtanThreeQuartersLow
                                        : kAtanOneLow;
    // (c = 0 leaves n alone: c·d would be NaN for x = ±∞.)
    const double t = (c == 0.0 ? n : n - c * d) / (d + c * n);
    const double z = t * t;
    double p = 1.0 / 17.0;
    p = p * z - 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    const double atanT = t + t * z * p;
    const double atanY = atanC + (atanCLow + atanT);
    const double atanA = inverted ? kHalfPi - atanY : atanY;
    // The sign of x; a NaN is returned as it came.
    const double signed_ = std::bit_cast<double>(std::bit_cast<std::uint64_t>(atanA) | (bits & kSignBit));
    return a == a ? signed_ : x;
}

}  // namespace korvade::response
