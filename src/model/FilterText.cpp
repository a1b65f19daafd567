/*
 * Turns EQ filter text into TextFilter records and back. ReadFilterText goes through the text row
 * by row and sorts each row by what stands before its first colon; filter bodies go to ReadFilter,
 * which has Words split them and then consumes the words from left to right. The first filter or
 * preamp line that cannot be read throws, so a caller gets the whole content or none of it.
 * WriteFilterText takes its type words from FilterTypeWord, and each of those must also stand in
 * kKindNames or the written file would not read back.
 */
#include "model/FilterText.h"

#include "model/QuotedText.h"

#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace korvade {

namespace {

// Changes only A to Z and keeps the length, so a position found in the lowered copy is also valid
// in the original; Words relies on this when it cuts a unit off.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string_view Trim(std::string_view text) { return TrimBlanks(text); }

// Numbers as these files write them; a decimal comma is read where there is no point.
std::optional<double> Number(std::string_view text) { return ParseDecimal(text, true); }

// The words of a filter line; a number stuck to its unit ("100Hz", "12dB", "1.5kHz") becomes two.
std::vector<std::string> Words(std::string_view text) {
    // Words keep their letter case so that error messages can quote them as typed. "Fc 1.5kHz Q 2"
    // gives "Fc", "1.5", "kHz", "Q", "2".
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // Only blanks were left at the end of the text. Without this stop an empty word would be
        // added, and ReadFilter takes an empty word to mean the end of the line.
        if (start == i) break;
        std::string word(text.substr(start, i - start));
        const std::string lower = Lower(word);
        bool split = false;
        // "khz" is tried before "hz" because a word ending in the first also ends in the second,
        // and the cut has to leave the bare number.
        for (std::string_view unit : {"khz", "hz", "db"}) {
            // The size test keeps a unit standing alone ("Hz") in one piece, and the number test
            // does the same for a word that merely ends in these letters.
            if (lower.size() > unit.size() && lower.ends_with(unit) &&
                Number(std::string_view(word).substr(0, word.size() - unit.size()))) {
                words.push_back(word.substr(0, word.size() - unit.size()));
                words.push_back(word.substr(word.size() - unit.size()));
                split = true;
                break;
            }
        }
        if (!split) words.push_back(word);
    }
    return words;
}

// The names are in lower case because ReadFilter compares them with a lowered word.
struct KindName {
    const char* name;
    TextFilterKind kind;
};

// Every type word these files use, with the kind it stands for.
constexpr std::array<KindName, 21> kKindNames{{
    {"pk", TextFilterKind::Peak},        {"peq", TextFilterKind::Peak},       {"ls", TextFilterKind::LowShelf},
    {"lsc", TextFilterKind::LowShelf},   {"lsq", TextFilterKind::LowShelf},   {"hs", TextFilterKind::HighShelf},
    {"hsc", TextFilterKind::HighShelf},  {"hsq", TextFilterKind::HighShelf},  {"lp", TextFilterKind::LowPass},
    {"lpq", TextFilterKind::LowPass},    {"hp", TextFilterKind::HighPass},    {"hpq", TextFilterKind::HighPass},
    {"lp1", TextFilterKind::LowPass1},   {"lpf1", TextFilterKind::LowPass1},  {"hp1", TextFilterKind::HighPass1},
    {"hpf1", TextFilterKind::HighPass1}, {"no", TextFilterKind::Notch},       {"ap", TextFilterKind::AllPass},
    {"bp", TextFilterKind::BandPass},    {"lpf", TextFilterKind::LowPass},    {"hpf", TextFilterKind::HighPass},
}};

// Far beyond "Filter 12: ON HSC 12.00 dB Fc 12345.67 Hz Gain -12.34 dB Q 12.3456".
constexpr std::size_t kMaxFilterLineLength = 1000;

bool IsShelf(TextFilterKind kind) { return kind == TextFilterKind::LowShelf || kind == TextFilterKind::HighShelf; }

// The commands of an Equalizer APO configuration other than Filter and Preamp.
// The first line of REW's filter settings files.
constexpr std::string_view kRewHeader = "filter settings file";

// Lower case, as the command is lowered before the search. A row with one of these is reported in
// `notTaken`, while an unknown word before the colon is passed over silently as a header.
constexpr std::array<const char*, 14> kOtherCommands{"include", "channel",  "device", "copy",  "delay",
                                                      "graphiceq", "convolution", "eval", "if", "elseif",
                                                      "else",    "endif",    "stage",  "loudnesscorrection"};

// "Filter", "Filter 3", "Filter  12" before the colon: the line is a filter line.
bool IsFilterHead(std::string_view head) {
    // Kept in a named string because `rest` is a view into it. An empty rest passes the digit
    // test, so a plain "Filter" counts, while "Filters" fails on its "s".
    std::string lower = Lower(Trim(head));
    if (!lower.starts_with("filter")) return false;
    std::string_view rest = Trim(std::string_view(lower).substr(6));
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The bandwidth must be above 0, since 0 octaves would divide by zero; ReadFilter checks this
// first. One octave gives sqrt(2) / (2 - 1) = 1.414, two give 2 / 3 = 0.667.
double QFromOctaves(double octaves) {
    const double ratio = std::pow(2.0, octaves);
    return std::sqrt(ratio) / (ratio - 1.0);
}

// The filter of one line, or nothing for a filter that is off or unused.
std::optional<TextFilter> ReadFilter(int line, std::string_view body) {
    auto fail = [line](const std::string& why) -> FilterTextError { return FilterTextError(line, why); };
    std::vector<std::string> words = Words(body);
    std::size_t at = 0;
    // Hands out the next word in lower case and steps past it, so `words[at - 1]` is the same word
    // as typed. At the end it returns an empty string and does not step.
    auto next = [&]() -> std::string { return at < words.size() ? Lower(words[at++]) : std::string(); };
    std::string state = next();
    // Leaves before anything else is read, so the rest of a line that is off is not checked.
    if (state == "off") return std::nullopt;
    if (state != "on") throw fail("a filter begins with ON or OFF, not " + Quoted(state.empty() ? "" : words[0]));
    const std::string typeWord = next();
    if (typeWord.empty()) throw fail("the filter has no type");
    if (typeWord == "none" || typeWord == "off") return std::nullopt;
    const auto named = std::find_if(kKindNames.begin(), kKindNames.end(),
                                    [&](const KindName& k) { return typeWord == k.name; });
    if (named == kKindNames.end()) throw fail("unknown filter type " + Quoted(words[at - 1]));
    TextFilter filter;
    filter.line = line;
    filter.kind = named->kind;
    // A shelf may give its slope right after the type: "LS 6dB", "LSC 9 dB".
    if (IsShelf(filter.kind) && at < words.size() && Number(words[at])) {
        // The number must be followed by dB: "LS 6dB Fc 100 Hz" arrives as "LS", "6", "dB", "Fc",
        // and so on. Where the word after the type is no number, the shelf simply has no slope.
        filter.slopeDb = *Number(words[at++]);
        if (Lower(next()) != "db") throw fail("a shelf's slope is given in dB");
    }
    bool haveFrequency = false, haveGain = false;
    // The settings may come in any order, and a repeated one replaces the earlier value. Q and BW
    // share `filter.q`, so the later of the two counts.
    while (at < words.size()) {
        const std::string key = next();
        auto value = [&](const char* what) {
            std::optional<double> v = at < words.size() ? Number(words[at]) : std::nullopt;
            if (!v) throw fail(std::string(what) + " needs a number");
            ++at;
            return *v;
        };
        if (key == "fc" || key == "f") {
            double hz = value("Fc");
            // The unit is only looked at here and stepped over once it is known to be one; any
            // other word stays for the next round as a key. Without a unit the number is in Hz,
            // and "1.5 kHz" becomes 1500.
            std::string unit = at < words.size() ? Lower(words[at]) : std::string();
            if (unit == "khz") hz *= 1000.0;
            if (unit == "hz" || unit == "khz") ++at;
            filter.frequencyHz = hz;
            haveFrequency = true;
        } else if (key == "gain") {
            filter.gainDb = value("Gain");
            if (at < words.size() && Lower(words[at]) == "db") ++at;
            haveGain = true;
        } else if (key == "q") {
            filter.q = value("Q");
        } else if (key == "bw") {
            // "Oct" stands before the number here, as in "BW Oct 1.0", and may be left out.
            if (at < words.size() && Lower(words[at]) == "oct") ++at;
            const double octaves = value("BW");
            // The upper end still gives a valid Q, 32 / 1023 = 0.031. A very narrow band passes
            // here but not the Q check below: 0.001 octaves gives a Q of about 1443.
            if (octaves <= 0.0 || octaves > 10.0) throw fail("a bandwidth is 0 to 10 octaves");
            filter.q = QFromOctaves(octaves);
        } else {
            throw fail(Quoted(words[at - 1]) + " is not understood here");
        }
    }
    // The checks wait until the whole line is read, because which settings are required depends on
    // the kind and not on their order.
    if (!haveFrequency) throw fail("the filter has no frequency (Fc)");
    if (filter.frequencyHz < 1.0 || filter.frequencyHz > 100000.0) throw fail("Fc lies outside 1 Hz .. 100 kHz");
    const bool needsGain = filter.kind == TextFilterKind::Peak || IsShelf(filter.kind);
    if (needsGain && !haveGain) throw fail("the filter has no gain");
    // A gain of exactly 0 is accepted on a kind without gain, so "LP Fc 100 Hz Gain 0 dB" still
    // reads.
    if (!needsGain && haveGain && filter.gainDb != 0.0) throw fail("this filter type takes no gain");
    if (std::abs(filter.gainDb) > 60.0) throw fail("a gain lies within ±60 dB");
    const bool needsQ = filter.kind == TextFilterKind::Peak || filter.kind == TextFilterKind::Notch ||
                        filter.kind == TextFilterKind::AllPass || filter.kind == TextFilterKind::BandPass;
    if (needsQ && !filter.q) throw fail("the filter has no Q (or BW)");
    if (filter.q && (*filter.q < 0.01 || *filter.q > 1000.0)) throw fail("a Q lies within 0.01 .. 1000");
    if (filter.slopeDb && (*filter.slopeDb < 0.1 || *filter.slopeDb > 48.0))
        throw fail("a shelf's slope lies within 0.1 .. 48 dB");
    if (filter.q && filter.slopeDb) throw fail("a shelf takes a Q or a slope, not both");
    return filter;
}


}  // namespace

FilterTextError::FilterTextError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}

FilterTextContent ReadFilterText(std::string_view text) {
    FilterTextContent content;
    ForEachLine(text, [&content](int line, std::string_view row) {
        if (row.empty() || row.starts_with('#') || row.starts_with('*') || row.starts_with("//")) return;
        // Only the first colon divides the row, so a later one, as in a path, stays in the body.
        const std::size_t colon = row.find(':');
        if (colon == std::string_view::npos) {
            // A header line of REW's; its first names the file for what it is.
            if (Lower(Trim(row)) == kRewHeader) content.filterSettings = true;
            return;
        }
        const std::string_view head = row.substr(0, colon);
        const std::string_view body = row.substr(colon + 1);
        const std::string command = Lower(Trim(head));
        // A filter or preamp line is split into words: one longer than any such line is refused
        // first (other commands, a long GraphicEQ line among them, are only reported).
        if ((IsFilterHead(head) || command == "preamp") && row.size() > kMaxFilterLineLength)
            throw FilterTextError(line, "longer than " + std::to_string(kMaxFilterLineLength) +
                                            " characters, which no filter line is");
        if (IsFilterHead(head)) {
            // Set before the filter is read, so that a file whose filters are all off still counts
            // as filter settings.
            content.filterSettings = true;
            if (std::optional<TextFilter> filter = ReadFilter(line, body)) content.filters.push_back(*filter);
        } else if (command == "preamp") {
            content.filterSettings = true;
            std::vector<std::string> words = Words(body);
            std::optional<double> gain = words.empty() ? std::nullopt : Number(words[0]);
            // "-4", "-4 dB" and "-4dB" all pass, the last because Words splits it; a further word
            // is refused.
            const bool unitOk = words.size() == 1 || (words.size() == 2 && Lower(words[1]) == "db");
            if (!gain || !unitOk) throw FilterTextError(line, "Preamp needs a gain in dB");
            // Several Preamp lines add up: -4 dB and then -3 dB give -7 dB. The limit holds for
            // each gain and for the running sum.
            const double total = content.preampDb.value_or(0.0) + *gain;
            if (std::abs(*gain) > 60.0 || std::abs(total) > 60.0)
                throw FilterTextError(line, "a gain (and the preamp gains together) lies within ±60 dB");
            content.preampDb = total;
        } else if (std::find(kOtherCommands.begin(), kOtherCommands.end(), command) != kOtherCommands.end()) {
            content.filterSettings = true;
            content.notTaken.push_back("line " + std::to_string(line) + ": " + Printable(row));
        }
        // Anything else is a header line (REW writes "Dated: …", "Equaliser: …").
    });
    return content;
}

std::string_view FilterKindCode(TextFilterKind kind) {
    switch (kind) {
        case TextFilterKind::Peak: return "PK";
        case TextFilterKind::LowShelf: return "LSC";
        case TextFilterKind::HighShelf: return "HSC";
        case TextFilterKind::LowPass: return "LPQ";
        case TextFilterKind::HighPass: return "HPQ";
        case TextFilterKind::LowPass1: return "LP1";
        case TextFilterKind::HighPass1: return "HP1";
        case TextFilterKind::Notch: return "NO";
        case TextFilterKind::AllPass: return "AP";
        case TextFilterKind::BandPass: return "BP";
    }
    // Reached only by a value outside the enumeration.
    return "PK";
}

std::string FilterTypeWord(const TextFilter& filter) {
    std::string code(FilterKindCode(filter.kind));
    // Without a Q the plain forms: LS/HS (with their slope), LP/HP (Q 0.7071).
    if (!filter.q && (IsShelf(filter.kind) || filter.kind == TextFilterKind::LowPass ||
                      filter.kind == TextFilterKind::HighPass))
        code.pop_back();
    return code;
}

// Filters are numbered from 1 in list order, whatever their `line` says. Values are written
// unchecked, so the text reads back only if they keep to ReadFilter's ranges and no shelf has both
// a Q and a slope.
std::string WriteFilterText(const std::vector<TextFilter>& filters, FilterTextFormat format,
                            std::optional<double> preampDb) {
    std::string text;
    if (format == FilterTextFormat::Rew)
        text += "Filter Settings file\n\nKorvade Editor\n\nEqualiser: Generic\n";
    else
        text += "# Equalizer APO configuration written by the Korvade Editor\n";
    if (preampDb) text += "Preamp: " + Fixed(*preampDb, 2) + " dB\n";
    int number = 0;
    for (const TextFilter& f : filters) {
        ++number;
        std::string line = "Filter " + std::to_string(number) + ": ON " + FilterTypeWord(f);
        if (f.slopeDb) {
            // A slope of 12 is written "12dB" and one of 7.5 "7.50 dB"; Words turns both into a
            // number and a unit.
            const bool whole = *f.slopeDb == std::floor(*f.slopeDb);
            line += ' ';
            line += whole ? Fixed(*f.slopeDb, 0) + "dB" : Fixed(*f.slopeDb, 2) + " dB";
        }
        line += " Fc " + Fixed(f.frequencyHz, 2) + " Hz";
        // Written for just the kinds that ReadFilter requires a gain for, since it refuses a
        // nonzero one on the others.
        if (f.kind == TextFilterKind::Peak || IsShelf(f.kind)) line += " Gain " + Fixed(f.gainDb, 2) + " dB";
        if (f.q) line += " Q " + Fixed(*f.q, 4);
        text += line + "\n";
    }
    // Nothing on: one filter that is off says so, in both formats, and reads back as every band flat.
    if (filters.empty()) text += "Filter 1: OFF PK Fc 1000.00 Hz Gain 0.00 dB Q 1.0000\n";
    return text;
}

}  // namespace korvade
