/*
 * Converts between numbers and text, and splits text into trimmed lines. The writers share one
 * wrapper around std::to_chars and the parser uses std::from_chars, which keeps the process locale
 * out of both directions. The functions hold no state; the trimmed views point into the caller's
 * text and live only as long as it does.
 */
#include "model/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace korvade {

namespace {

// Large enough for any fixed text the scales need (the exact expansion of a double below 1000 with
// 60 decimals, or a shortest round-trip text).
constexpr std::size_t kBufferSize = 400;

template <typename... Args>
std::string ToChars(double value, Args... args) {
    char buffer[kBufferSize];
    auto result = std::to_chars(buffer, buffer + kBufferSize, value, args...);
    // A text that does not fit the buffer comes back empty, not cut off.
    if (result.ec != std::errc{}) {
        return {};
    }
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string Fixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

std::string SignedFixed(double value, int decimals) {
    if (value == 0.0) {
        value = 0.0;  // drops the sign of negative zero
    }
    std::string text = Fixed(value, decimals);
    return value < 0.0 ? text : "+" + text;
}

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string PadRight(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string ShortestText(double value) {
    if (value == 0.0) {
        return "0";
    }
    // Precision 15 hides binary noise: 3 x 0.1 is stored as 0.30000000000000004 and written as
    // "0.3".
    return ToChars(value, std::chars_format::general, 15);
}

std::string RoundTripText(double value) {
    return ToChars(value, std::chars_format::fixed);
}

int TruncToInt(double value) {
    // NaN compares false with both limits below, so it has to be caught first.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Converting a double outside the range of int is undefined behaviour, so both ends are
    // settled before the cast.
    if (value <= lowest) {
        return std::numeric_limits<int>::min();
    }
    if (value >= highest) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

}  // namespace korvade

namespace korvade {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

void ForEachLine(std::string_view text, const std::function<void(int line, std::string_view row)>& each) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int line = 0;
    std::size_t position = 0;
    for (bool more = true; more;) {
        const std::size_t end = text.find('\n', position);
        more = end != std::string_view::npos;
        // The text after the last line feed is a row too: "a\n" gives "a" and an empty row 2, and
        // empty text gives one empty row. Trimming also takes off the CR of a CR LF.
        each(++line, TrimBlanks(text.substr(position, more ? end - position : std::string_view::npos)));
        position = more ? end + 1 : text.size();
    }
}

std::optional<double> ParseDecimal(std::string_view text, bool decimalComma) {
    std::string digits(text);
    // std::from_chars takes a minus sign but no plus.
    if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
    // Every comma is replaced, so "1,234,5" becomes "1.234.5"; parsing then stops at the second
    // point and the text is refused.
    if (decimalComma && digits.find('.') == std::string::npos) std::replace(digits.begin(), digits.end(), ',', '.');
    double value = 0.0;
    const char* end = digits.data() + digits.size();
    auto [at, error] = std::from_chars(digits.data(), end, value);
    // The whole text must be consumed, so "12 dB" is refused. The last test drops "inf" and "nan",
    // which std::from_chars accepts.
    if (digits.empty() || error != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

double RoundedValue(double value, int decimals) {
    // Dividing by the power of ten (rather than multiplying by its inverse) gives the double
    // nearest the decimal.
    const double scale = std::pow(10.0, decimals);
    // Adding 0.0 turns a negative zero positive: -0.04 at one decimal rounds to -0.0 and leaves as
    // 0.0.
    return std::round(value * scale) / scale + 0.0;
}

}  // namespace korvade
