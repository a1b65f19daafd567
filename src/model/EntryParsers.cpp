/*
 * Turns the text typed into a value field into a control position, the text to show and an
 * outcome: accepted, unchanged or refused. CommitEntry picks a reader by the parameter's family,
 * and the CommitBand functions do the same work for the PEQ band. A reader strips unit suffixes
 * where the field has them, checks the characters and the number's shape, and returns an empty
 * optional for text it refuses; the caller then keeps the current position. An accepted value is
 * limited, converted to a position, and shown as the text of that position rather than as typed.
 * No state is kept between calls.
 */
#include "model/EntryParsers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "model/BandEditorScales.h"
#include "model/FrequencyScales.h"
#include "model/NumberText.h"

namespace korvade {

namespace {

using Suffixes = std::span<const std::string_view>;

// The suffix search is case-sensitive, so each spelling is listed.
constexpr std::array<std::string_view, 4> kDbSuffixes{"dB", "DB", "db", "Db"};
constexpr std::array<std::string_view, 4> kMsSuffixes{"ms", "Ms", "mS", "MS"};
constexpr std::array<std::string_view, 2> kMetreSuffixes{"m", "M"};
constexpr std::array<std::string_view, 4> kFeetSuffixes{"ft", "Ft", "fT", "FT"};
constexpr std::array<std::string_view, 4> kHzSuffixes{"HZ", "Hz", "hZ", "hz"};
constexpr std::array<std::string_view, 2> kKiloSuffixes{"k", "K"};

// A comma passes the character check here, but the readers then refuse it explicitly, so "3,5" is
// rejected as a whole instead of being read as 3.
constexpr std::string_view kDbThresholdCharacters = "0123456789.,-+";
constexpr std::string_view kKneeCharacters = "0123456789.-+";
constexpr std::string_view kUnsignedCharacters = "0123456789.,";
constexpr std::string_view kRatioCharacters = "0123456789:.,";
// Without a plus sign in this set, "+3" is refused for a band gain although the number scan would
// take it.
constexpr std::string_view kBandGainCharacters = "0123456789.,-";

// Ms values beyond this are limited anyway; reading stops growing there.
constexpr long long kMsReadLimit = 1000000000LL;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::size_t Count(std::string_view text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// An empty text passes, so callers have to rule it out themselves.
bool OnlyCharacters(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// For each suffix in list order: when the text contains it anywhere, the text loses as many
// characters at its end as the suffix is long.
std::string RemoveSuffixes(std::string_view typed, Suffixes suffixes) {
    std::string text(typed);
    for (std::string_view suffix : suffixes) {
        if (Contains(text, suffix)) {
            // Cannot underflow, because a text that contains the suffix is at least as long. The
            // cut is made at the end wherever the match was: "ms5" becomes "m", which the
            // character check then refuses.
            text.resize(text.size() - suffix.size());
        }
    }
    return text;
}

// Removes the last `length` characters once when the text contains any of the suffixes.
bool RemoveAnySuffix(std::string& text, Suffixes suffixes, std::size_t length) {
    // Stops at the first match, so at most one suffix goes, unlike RemoveSuffixes, which tries the
    // whole list on the shrinking text.
    for (std::string_view suffix : suffixes) {
        if (Contains(text, suffix)) {
            text.resize(text.size() - std::min(length, text.size()));
            return true;
        }
    }
    return false;
}

// What ScanNumber accepts, chosen per field. Delay and the band's frequency and Q take "12."; band
// gain takes "-.5", which threshold and knee refuse. With `sign` false, signNeedsWholeDigits has
// no effect.
struct NumberShape {
    bool sign;                  // a leading "+" or "-" may stand before the number
    bool signNeedsWholeDigits;  // a sign must be followed by a digit, not by the point
    bool pointNeedsDigit;       // a point must be followed by a digit ("12." is no number)
};

// The length of the decimal number at the start of the text ([sign] digits [. digits]), or 0 when
// the text does not begin with one.
std::size_t ScanNumber(std::string_view text, NumberShape shape) {
    std::size_t i = 0;
    bool signed_ = false;
    if (shape.sign && i < text.size() && (text[i] == '+' || text[i] == '-')) {
        signed_ = true;
        ++i;
    }
    std::size_t wholeStart = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    bool wholeDigits = i > wholeStart;
    if (signed_ && !wholeDigits && shape.signNeedsWholeDigits) {
        return 0;
    }
    // A point may also open the number: ".5" gives length 2 when no sign has ruled it out above.
    if (i < text.size() && text[i] == '.') {
        std::size_t fractionStart = i + 1;
        std::size_t j = fractionStart;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
        }
        if (j > fractionStart) {
            return j;
        }
        // A bare "." has no digits on either side and is refused under every shape. When the point
        // needs a digit, "12." yields 0, not the length of "12".
        if (shape.pointNeedsDigit || !wholeDigits) {
            return 0;
        }
        return fractionStart;  // "12." reads as 12
    }
    return wholeDigits ? i : 0;
}

// ScanNumber alone accepts trailing characters; comparing its length with the text's is what
// refuses "1.2.3", where it stops after "1.2".
bool IsWholeNumber(std::string_view text, NumberShape shape) {
    return !text.empty() && ScanNumber(text, shape) == text.size();
}

// The value of a text that ScanNumber has accepted in full.
double ReadDecimal(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because std::from_chars does not accept a leading plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // More digits than a double holds: huge when the whole part is not zero, else negligible.
        std::string_view whole = text.substr(0, text.find('.'));
        // from_chars leaves the value untouched when out of range, so it is set here. Four hundred
        // nines become HUGE_VAL, which callers can still limit; a tiny fraction becomes 0.
        value = whole.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc{}) {
        value = 0.0;
    }
    return negative ? -value : value;
}

bool MovesCaretWhenUnchanged(EntryFamily family) {
    return family == EntryFamily::DbThreshold || family == EntryFamily::Milliseconds || family == EntryFamily::Knee;
}

// Builds the result for a readable entry. The comparison uses the limited position, so an entry
// past the end of the range while the control already stands there is Unchanged, with `limited`
// set. The text is rebuilt even then, which replaces what was typed with the standard form.
EntryResult Outcome(Param param, int newPosition, int currentPosition, DelayUnit unit) {
    EntryResult result;
    result.position = ClampPosition(param, newPosition);
    result.limited = result.position != newPosition;
    if (result.position == currentPosition) {
        result.outcome = EntryOutcome::Unchanged;
        result.caretToEnd = MovesCaretWhenUnchanged(FamilyOf(param));
    } else {
        result.outcome = EntryOutcome::Accepted;
    }
    result.text = EntryTextFromPosition(param, result.position, unit);
    return result;
}

// Adds limiting done before the conversion, which Outcome cannot see because it only receives the
// finished position. A flag already set stays set.
EntryResult Limited(EntryResult result, bool limited) {
    result.limited = result.limited || limited;
    return result;
}

// Keeps the control where it is and puts the text of its current position back in the field.
EntryResult Refusal(Param param, int currentPosition, DelayUnit unit) {
    return {EntryOutcome::Refused, currentPosition, EntryTextFromPosition(param, currentPosition, unit), true};
}

// dB threshold and knee: a signed number read up to the first character that cannot continue it.
std::optional<double> ReadSignedEntry(std::string_view typed, std::string_view allowed) {
    std::string text = RemoveSuffixes(typed, kDbSuffixes);
    if (!OnlyCharacters(text, allowed) || text.empty() || text == "-" || text == "." || Contains(text, ",")) {
        return std::nullopt;
    }
    if (Count(text, '.') > 1 || Count(text, '-') > 1 || text.back() == '.') {
        return std::nullopt;
    }
    // Only the start has to be a number: "12-3" passes the checks above and reads as 12. "+-5"
    // gives length 0, since its first sign has no digit after it.
    std::size_t length = ScanNumber(text, {.sign = true, .signNeedsWholeDigits = true, .pointNeedsDigit = true});
    if (length == 0) {
        return std::nullopt;
    }
    return ReadDecimal(std::string_view(text).substr(0, length));
}

// Milliseconds: the leading whole number.
std::optional<long long> ReadMilliseconds(std::string_view typed) {
    std::string text = RemoveSuffixes(typed, kMsSuffixes);
    if (!OnlyCharacters(text, kUnsignedCharacters) || text.empty() || Contains(text, ",") || !IsDigit(text[0])) {
        return std::nullopt;
    }
    long long value = 0;
    // Stops at the point, so "12.7ms" reads as 12.
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
        // Capping at every step keeps the product far inside long long, however many digits were
        // typed.
        value = std::min(value * 10 + (text[i] - '0'), kMsReadLimit);
    }
    return value;
}

// Ratio: a number, or "1:" and a number.
std::optional<double> ReadRatio(std::string_view typed) {
    std::string text = RemoveSuffixes(typed, kDbSuffixes);
    if (!OnlyCharacters(text, kRatioCharacters) || text.empty() || text == ":" || text == "." || Contains(text, ",")) {
        return std::nullopt;
    }
    if (Count(text, ':') > 1 || Count(text, '.') > 1 || text.back() == '.') {
        return std::nullopt;
    }
    std::string_view number = text;
    if (Contains(text, ":")) {
        // The left side must be exactly 1: "1:4.5" reads as 4.5, while "2:1" and ":4" are refused.
        // "1:" leaves an empty number, which the shape check below refuses.
        if (!number.starts_with("1:")) {
            return std::nullopt;
        }
        number.remove_prefix(2);
    }
    if (!IsWholeNumber(number, {.sign = false, .signNeedsWholeDigits = true, .pointNeedsDigit = true})) {
        return std::nullopt;
    }
    return ReadDecimal(number);
}

// Only the current unit's suffix is stripped and nothing is converted from another unit: with
// metres selected, "5ms" is cut to "5m" and refused.
std::optional<double> ReadDelay(std::string_view typed, DelayUnit unit) {
    std::string text;
    switch (unit) {
        case DelayUnit::Metres:
            text = RemoveSuffixes(typed, kMetreSuffixes);
            break;
        case DelayUnit::Feet:
            text = RemoveSuffixes(typed, kFeetSuffixes);
            break;
        case DelayUnit::Milliseconds:
            text = RemoveSuffixes(typed, kMsSuffixes);
            break;
    }
    if (!OnlyCharacters(text, kUnsignedCharacters) || Contains(text, ",") ||
        !IsWholeNumber(text, {.sign = false, .signNeedsWholeDigits = true, .pointNeedsDigit = false})) {
        return std::nullopt;
    }
    return ReadDecimal(text);
}

// Band editor frequency and Q: an unsigned number; "0" alone is refused.
std::optional<double> ReadBandUnsigned(std::string_view text) {
    if (text.empty() || text == "." || text == "0" || !OnlyCharacters(text, kUnsignedCharacters) ||
        Count(text, '.') > 1 || Contains(text, ",") ||
        !IsWholeNumber(text, {.sign = false, .signNeedsWholeDigits = true, .pointNeedsDigit = false})) {
        return std::nullopt;
    }
    return ReadDecimal(text);
}

// Unlike Outcome this does not limit the position, so callers pass one already in range and report
// any limiting through Limited.
EntryResult BandOutcome(int newPosition, int currentPosition, std::string text) {
    EntryOutcome outcome = newPosition == currentPosition ? EntryOutcome::Unchanged : EntryOutcome::Accepted;
    return {outcome, newPosition, std::move(text), false};
}

}  // namespace

EntryFamily FamilyOf(Param param) {
    switch (param) {
        case Param::GateThreshold:
        case Param::CompThreshold:
            return EntryFamily::DbThreshold;
        case Param::GateAttack:
        case Param::GateHold:
        case Param::GateRelease:
        case Param::CompAttack:
        case Param::CompRelease:
            return EntryFamily::Milliseconds;
        case Param::CompRatio:
            return EntryFamily::Ratio;
        case Param::CompKnee:
            return EntryFamily::Knee;
        case Param::Delay:
            return EntryFamily::Delay;
        case Param::Gain:
            // Gain has no typed entry here; it ends as None, and CommitEntry refuses it.
            break;
    }
    return EntryFamily::None;
}

std::string EntryTextFromPosition(Param param, int position, DelayUnit unit) {
    position = ClampPosition(param, position);
    if (FamilyOf(param) == EntryFamily::Milliseconds) {
        // Position 0 stands for 1 ms. CommitEntry takes the 1 off again, and the two must stay in
        // step.
        return std::to_string(position + 1) + "ms";
    }
    return TextFromPosition(param, position, unit);
}

EntryResult CommitEntry(Param param, std::string_view typed, int currentPosition, DelayUnit unit) {
    switch (FamilyOf(param)) {
        case EntryFamily::DbThreshold:
            if (auto value = ReadSignedEntry(typed, kDbThresholdCharacters)) {
                // Limited as a double first, so that even HUGE_VAL from a very long entry is
                // finite before it becomes an int.
                double db = std::clamp(*value, kThresholdMinDb, kThresholdMaxDb);
                return Limited(Outcome(param, TruncToInt(db / kThresholdStepDb), currentPosition, unit), db != *value);
            }
            break;
        case EntryFamily::Milliseconds:
            if (auto value = ReadMilliseconds(typed)) {
                SliderRange range = RangeOf(param);
                // The limits are moved up by one to match, because positions lie one below their
                // milliseconds.
                long long ms = std::clamp<long long>(*value, range.minimum + 1, range.maximum + 1);
                return Limited(Outcome(param, static_cast<int>(ms - 1), currentPosition, unit), ms != *value);
            }
            break;
        case EntryFamily::Ratio:
            if (auto value = ReadRatio(typed)) {
                // No limiting precedes the conversion, so `limited` can only come from Outcome.
                return Outcome(param, RatioIndexFromValue(*value), currentPosition, unit);
            }
            break;
        case EntryFamily::Knee:
            if (auto value = ReadSignedEntry(typed, kKneeCharacters)) {
                // A negative knee is read, then raised to 0 and reported as limited; a fraction is
                // cut, so 3.9 gives 3.
                double knee = std::clamp(*value, 0.0, static_cast<double>(kMaxKnee));
                return Limited(Outcome(param, TruncToInt(knee), currentPosition, unit), knee != *value);
            }
            break;
        case EntryFamily::Delay:
            if (auto value = ReadDelay(typed, unit)) {
                // Beyond the longest delay by more than the rounding of its own text.
                const double longest = DelayValue(kMaxDelay, unit);
                bool beyond = *value < 0.0 || *value > longest + longest * 1e-6;
                return Limited(Outcome(param, DelayCodeFromValue(*value, unit), currentPosition, unit), beyond);
            }
            break;
        case EntryFamily::None:
            break;
    }
    // Reached by unreadable text in any family and by parameters without an entry family.
    return Refusal(param, currentPosition, unit);
}

EntryResult CommitBandFrequency(std::string_view typed, int currentPosition) {
    std::string text(typed);
    // Hz has to go before the k: "2.5kHz" becomes "2.5k", then "2.5" with `kilo` set, giving 2500
    // Hz. In the other order the k's removal would cut off the z.
    RemoveAnySuffix(text, kHzSuffixes, 2);
    bool kilo = RemoveAnySuffix(text, kKiloSuffixes, 1);
    std::optional<double> value = ReadBandUnsigned(text);
    if (!value) {
        // Limited for the text only; the caller gets its own position back unchanged.
        int position = std::clamp(currentPosition, kBandFreqMinPosition, kBandFreqMaxPosition);
        return {EntryOutcome::Refused, currentPosition, BandFrequencyText(position), true};
    }
    double hz = kilo ? *value * 1000.0 : *value;
    const int index = IndexFromFreq(hz);
    // Index 170 is 1 kHz and becomes position 0, so indices 0 to 300 map to -170 to 130. The
    // unlimited index is kept for the range test below.
    int position = std::clamp(index, 0, kMaxFreqIndex) - kFreqIndexAt1kHz;
    return Limited(BandOutcome(position, currentPosition, BandFrequencyText(position)),
                   index < 0 || index > kMaxFreqIndex);
}

EntryResult CommitBandQ(std::string_view typed, int currentPosition) {
    std::optional<double> value = ReadBandUnsigned(typed);
    if (!value) {
        return {EntryOutcome::Refused, currentPosition, BandQText(currentPosition), true};
    }
    int position = IndexFromQ(*value);  // limits the Q to 0.4..128 first
    // Tested on the typed number, because the index has already been limited and no longer shows
    // it.
    return Limited(BandOutcome(position, currentPosition, BandQText(position)), *value < kMinQ || *value > kMaxQ);
}

EntryResult CommitBandGain(std::string_view typed, int currentPosition) {
    std::string text(typed);
    RemoveAnySuffix(text, kDbSuffixes, 2);
    bool valid = !text.empty() && text != "-" && text != "." && OnlyCharacters(text, kBandGainCharacters) &&
                 !Contains(text, ",") && Count(text, '.') <= 1 && Count(text, '-') <= 1 && text.back() != '.' &&
                 IsWholeNumber(text, {.sign = true, .signNeedsWholeDigits = false, .pointNeedsDigit = true});
    if (!valid) {
        int position = std::clamp(currentPosition, kBandGainMinPosition, kBandGainMaxPosition);
        return {EntryOutcome::Refused, currentPosition, BandGainPositionText(position), true};
    }
    // Cut after the first digit following the point, without rounding.
    std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // "3.59" becomes "3.5", and "-3.59" becomes "-3.5", so the cut goes toward zero for both
        // signs.
        text.resize(std::min(text.size(), point + 2));
    }
    const double typedDb = ReadDecimal(text);
    // The comparison below uses the cut value: "12.04" has become 12.0 and does not count as
    // limited, while "12.1" does.
    double db = std::clamp(typedDb, -12.0, 12.0);
    int position = TruncToInt(static_cast<float>(db * 10.0));
    return Limited(BandOutcome(position, currentPosition, BandGainPositionText(position)), db != typedDb);
}

}  // namespace korvade
