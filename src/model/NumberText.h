#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Number-to-text helpers for the value texts. They never depend on the process locale: the
// decimal point is always ".", whatever locale the GUI toolkit has installed.

namespace korvade {

// The value with a fixed number of decimals, as "%.<decimals>f" would write it.
std::string Fixed(double value, int decimals);

// The value with a fixed number of decimals and a leading "+" for values that are not negative,
// as "%+.<decimals>f" would write it. Negative zero is written as "+0.0".
std::string SignedFixed(double value, int decimals);

// The text padded with blanks on the left to at least `width` characters ("%<width>s").
std::string PadLeft(std::string text, std::size_t width);

// The text padded with blanks on the right to at least `width` characters ("%-<width>s").
std::string PadRight(std::string text, std::size_t width);

// The shortest text of a value as the editor shows it: at most 15 significant digits, no trailing
// zeros and no decimal point for whole numbers ("2.47", "-3.5", "12", "0.3" for 3 x 0.1). Zero is
// always "0", never "-0".
std::string ShortestText(double value);

// The shortest fixed-point text that reads back as exactly the same double ("6.999999999999999",
// "12"); never in exponent form.
std::string RoundTripText(double value);

// The text without blanks, tabs and line-end characters at either end.
std::string_view TrimBlanks(std::string_view text);

// Calls `each` with the number (from 1) and the text, without blanks at either end, of every line
// of `text` (LF or CR LF; a UTF-8 byte-order mark at the start is left out).
void ForEachLine(std::string_view text, const std::function<void(int line, std::string_view row)>& each);

// A decimal number as files of other programs write it: an optional sign, digits with a point (or,
// with `decimalComma`, a comma when there is no point), an exponent; nothing else. Nothing for any
// other text, or a value that is not finite.
std::optional<double> ParseDecimal(std::string_view text, bool decimalComma);

// The value rounded to `decimals` places, as near as a double comes to that decimal (-5.6, not
// -5.6000000000000005), and never a negative zero: what a JSON field in a user unit holds.
double RoundedValue(double value, int decimals);

// The value cut toward zero to an int. Values beyond the range of int end at its limits; NaN gives 0.
int TruncToInt(double value);

}  // namespace korvade
