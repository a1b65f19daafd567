/*
 * Checks reading and writing of filter settings as text, in the layouts of REW and Equalizer APO.
 * Reading goes line by line and yields the filters that are on, the summed preamp, the commands
 * left out and whether the text is filter settings at all. A filter or preamp line that cannot be
 * understood stops the reading with an error carrying its line number, while other commands are
 * just reported. Written text is read back to show that both directions agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FilterText.h"

namespace korvade {
namespace {

using Kind = TextFilterKind;

// A REW filter-settings export as REW lays it out, with a decimal comma from a German machine.
constexpr char kRewExport[] =
    "Filter Settings file\n"
    "\n"
    "Room EQ V5.31\n"
    "Dated: 16-Dec-2026 09:00:00\n"
    "\n"
    "Notes:\n"
    "Equaliser: Generic\n"
    "Average 1\n"
    "Filter  1: ON  PK       Fc   63.50 Hz  Gain  -5.20 dB  Q  4.000\n"
    "Filter  2: ON  LS       Fc   100.0 Hz  Gain   3.0 dB\n"
    "Filter  3: ON  HS 12dB  Fc   8000 Hz   Gain  -2.0 dB\n"
    "Filter  4: ON  None\n"
    "Filter  5: OFF PK       Fc   1000 Hz   Gain   1.0 dB  Q  1.000\n"
    "Filter  6: ON  HPQ      Fc   40.0 Hz   Q  0.500\n"
    "Filter  7: ON  LP       Fc   2,5 kHz\r\n";

// An Equalizer APO configuration: comments, a preamp in two parts, commands that are not filters.
constexpr char kApoConfig[] =
    "# speaker correction\n"
    "Preamp: -6 dB\n"
    "Include: other.txt\n"
    "Filter: ON PK Fc 100 Hz Gain -3 dB Q 2\n"
    "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n"
    "Filter: ON LSC 9 dB Fc 300 Hz Gain 5 dB\n"
    "filter: on pk fc 1.2khz gain +2db bw oct 1\n"
    "Channel: L\n"
    "Preamp: -1.5\n";

// Q and slope are optional, and their absence is checked as strictly as their value. Q has the
// wider tolerance, as one converted from a bandwidth is compared with a shortened decimal.
void ExpectFilter(const TextFilter& f, int line, Kind kind, double hz, double gain, std::optional<double> q,
                  std::optional<double> slope) {
    SCOPED_TRACE("line " + std::to_string(line));
    EXPECT_EQ(f.line, line);
    EXPECT_EQ(f.kind, kind);
    EXPECT_NEAR(f.frequencyHz, hz, 1e-9);
    EXPECT_NEAR(f.gainDb, gain, 1e-9);
    // Presence is asserted before the value is read, because reading an empty optional is
    // undefined. A failed assertion leaves this helper, not the test that called it.
    ASSERT_EQ(f.q.has_value(), q.has_value());
    if (q) {
        EXPECT_NEAR(*f.q, *q, 1e-5);
    }
    ASSERT_EQ(f.slopeDb.has_value(), slope.has_value());
    if (slope) {
        EXPECT_NEAR(*f.slopeDb, *slope, 1e-9);
    }
}

TEST(FilterTextTest, ReadsRewExportSkippingOffAndUnusedFilters) {
    FilterTextContent content = ReadFilterText(kRewExport);
    ASSERT_EQ(content.filters.size(), 5u);
    ExpectFilter(content.filters[0], 9, Kind::Peak, 63.5, -5.2, 4.0, std::nullopt);
    ExpectFilter(content.filters[1], 10, Kind::LowShelf, 100.0, 3.0, std::nullopt, std::nullopt);
    ExpectFilter(content.filters[2], 11, Kind::HighShelf, 8000.0, -2.0, std::nullopt, 12.0);
    ExpectFilter(content.filters[3], 14, Kind::HighPass, 40.0, 0.0, 0.5, std::nullopt);
    // "2,5 kHz" becomes 2500 Hz: the comma is read as a decimal point, and the carriage return at
    // the line's end does no harm.
    ExpectFilter(content.filters[4], 15, Kind::LowPass, 2500.0, 0.0, std::nullopt, std::nullopt);
    EXPECT_FALSE(content.preampDb.has_value());
    // The header and notes lines are passed over without being reported, unlike the commands in
    // the next test.
    EXPECT_TRUE(content.notTaken.empty());
}

TEST(FilterTextTest, ReadsApoConfigurationAndNamesTheCommandsNotTaken) {
    FilterTextContent content = ReadFilterText(kApoConfig);
    ASSERT_EQ(content.filters.size(), 4u);
    ExpectFilter(content.filters[0], 4, Kind::Peak, 100.0, -3.0, 2.0, std::nullopt);
    ExpectFilter(content.filters[1], 5, Kind::LowShelf, 105.0, 5.5, 0.71, std::nullopt);
    // The 9 dB after the type is the shelf's slope and must not be mistaken for its gain, which is
    // 5 dB.
    ExpectFilter(content.filters[2], 6, Kind::LowShelf, 300.0, 5.0, std::nullopt, 9.0);
    // One octave of bandwidth is Q √2.
    ExpectFilter(content.filters[3], 7, Kind::Peak, 1200.0, 2.0, 1.41421356, std::nullopt);
    ASSERT_TRUE(content.preampDb.has_value());
    // Preamp lines add up wherever they stand: -6 and -1.5 give -7.5, although filters and another
    // command lie between them.
    EXPECT_DOUBLE_EQ(*content.preampDb, -7.5);
    EXPECT_EQ(content.notTaken, (std::vector<std::string>{"line 3: Include: other.txt", "line 8: Channel: L"}));
}

// A line that cannot be read is refused with its number; the two lines before it are good.
struct Refusal {
    std::string line;
    const char* reason;  // a part of the message
};

TEST(FilterTextTest, RefusesAnUnreadableLineByItsNumber) {
    // Each row breaks one rule in an otherwise readable line. The needed parts depend on the type:
    // a peak must have frequency, gain and Q, whereas a pass must not have a gain.
    const Refusal cases[] = {
        {"Filter 3: ON XX Fc 100 Hz", "unknown filter type 'XX'"},
        {"Filter 3: ON PK Fc 100 Hz Q 2", "no gain"},
        {"Filter: ON PK Gain 3 dB Q 1", "no frequency"},
        {"Filter: ON PK Fc abc Hz Gain 1 dB Q 1", "Fc needs a number"},
        {"Filter: ON PK Fc 0.5 Hz Gain 1 dB Q 1", "outside 1 Hz"},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q -1", "a Q lies"},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 0.001", "a Q lies"},
        {"Filter: ON PK Fc 100 Hz Gain 99 dB Q 1", "±60 dB"},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB", "no Q"},
        {"Filter: MAYBE PK Fc 100 Hz Gain 1 dB Q 1", "ON or OFF"},
        {"Filter: ON HP Fc 100 Hz Gain 3 dB", "takes no gain"},
        {"Filter: ON LSC 6 dB Fc 100 Hz Gain 3 dB Q 0.7", "not both"},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 1 Slope 3", "'Slope' is not understood"},
        {"Preamp: loud", "Preamp needs a gain"},
        // Longer than any filter line: refused before it is split into words.
        {"Filter: ON PK Fc 100 Hz Gain 1 dB" + [] {
             // The 33 characters in front and 250 times four more make 1033, just over the limit.
             std::string qs;
             for (int i = 0; i < 250; ++i) qs += " Q 1";
             return qs;
         }(),
         "longer than 1000 characters"},
        {"Preamp: -3" + std::string(1000, ' ') + "dB", "longer than 1000 characters"},
    };
    // The bad line always comes third. The comment before it is no filter but still counts, which
    // is why the error must say 3 and not 2.
    for (const Refusal& c : cases) {
        const std::string text = std::string("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\n# fine\n") + c.line + "\n";
        try {
            ReadFilterText(text);
            // This records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "taken: " << c.line;
        } catch (const FilterTextError& e) {
            EXPECT_EQ(e.Line(), 3) << c.line;
            // The number has to be in the message as well as in Line(), so that showing the
            // message alone tells where to look.
            EXPECT_TRUE(std::string(e.what()).starts_with("line 3: ")) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.line << " → " << e.what();
        }
    }
}

// Equalizer APO's other commands are reported, however long (a GraphicEQ line of many points).
TEST(FilterTextTest, ALongCommandOtherThanAFilterIsReportedNotRefused) {
    std::string graphic = "GraphicEQ: 20 -3";
    // Points are added until the line has at least 3000 characters, three times what a filter line
    // may have.
    for (int hz = 21; graphic.size() < 3000; ++hz) graphic += "; " + std::to_string(hz) + " -3";
    const FilterTextContent content = ReadFilterText("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\n" + graphic + "\n");
    EXPECT_EQ(content.filters.size(), 1u);
    // Reported, and shortened as every quoted text is: the report stays one readable line.
    ASSERT_EQ(content.notTaken.size(), 1u);
    const std::string& line = content.notTaken.front();
    EXPECT_TRUE(line.starts_with("line 2: GraphicEQ: 20 -3; 21 -3;")) << line;
    // The shortened text ends by saying how many bytes were left out.
    EXPECT_TRUE(line.ends_with(" bytes more)")) << line;
    EXPECT_LT(line.size(), 200u);
}

TEST(FilterTextTest, PreampsThatAddUpBeyondSixtyDecibelsAreRefused) {
    try {
        // Each preamp is within the limit by itself, but the sum of -73 dB is not, so the error
        // names the second line, where the sum goes over.
        ReadFilterText("Preamp: -60 dB\nPreamp: -13 dB\n");
        ADD_FAILURE() << "taken";
    } catch (const FilterTextError& e) {
        EXPECT_EQ(e.Line(), 2);
    }
    // Exactly -60 dB is still accepted: the limit itself belongs to the range.
    EXPECT_DOUBLE_EQ(*ReadFilterText("Preamp: -30 dB\nPreamp: -30 dB\n").preampDb, -60.0);
}

TEST(FilterTextTest, WrittenFiltersReadBackInBothFormats) {
    // The leading 0 is the line number, which has no meaning for filters about to be written. The
    // two shelves differ on purpose: one carries a Q, the other a slope.
    const std::vector<TextFilter> filters = {
        {0, Kind::Peak, 63.25, -5.5, 4.3, std::nullopt},     {0, Kind::LowShelf, 105.0, 6.0, 0.7071, std::nullopt},
        {0, Kind::HighShelf, 9000.0, -3.25, std::nullopt, 6.0}, {0, Kind::HighPass, 35.5, 0.0, 0.54, std::nullopt},
        {0, Kind::LowPass, 18000.0, 0.0, std::nullopt, std::nullopt},
        {0, Kind::AllPass, 700.0, 0.0, 0.9, std::nullopt},
    };
    for (FilterTextFormat format : {FilterTextFormat::Rew, FilterTextFormat::Apo}) {
        const std::string text = WriteFilterText(filters, format, -2.5);
        FilterTextContent back = ReadFilterText(text);
        ASSERT_EQ(back.filters.size(), filters.size()) << text;
        for (std::size_t i = 0; i < filters.size(); ++i) {
            const TextFilter& f = filters[i];
            // The line number is passed back to itself, so it is not compared; the layouts put the
            // filters on lines of their own choosing.
            ExpectFilter(back.filters[i], back.filters[i].line, f.kind, f.frequencyHz, f.gainDb, f.q, f.slopeDb);
        }
        ASSERT_TRUE(back.preampDb.has_value());
        EXPECT_DOUBLE_EQ(*back.preampDb, -2.5);
    }
    // REW's own spelling of a whole slope and of a plain pass.
    const std::string rew = WriteFilterText(filters, FilterTextFormat::Rew);
    // Filters are numbered from 1 in the order given, and a whole slope is written without
    // decimals, 6.0 as 6dB.
    EXPECT_NE(rew.find("Filter 3: ON HS 6dB Fc 9000.00 Hz Gain -3.25 dB"), std::string::npos) << rew;
    // The line break straight after the frequency proves that nothing was added for the missing Q.
    EXPECT_NE(rew.find("Filter 5: ON LP Fc 18000.00 Hz\n"), std::string::npos) << rew;
}

// Which texts are filter settings at all; those without a filter that is on ask for every band flat.
TEST(FilterTextTest, FilterSettingsWithoutAFilterThatIsOnAreStillFilterSettings) {
    struct Case {
        const char* name;
        std::string text;
        bool filterSettings;
    };
    // Both writers must mark their output as filter settings even with no filter in it, or a flat
    // output could not be read back. Measurement data, an empty text and bare comments also yield
    // no filters, and the flag is what tells them apart.
    const Case cases[] = {
        {"written from a flat output (REW)", WriteFilterText({}, FilterTextFormat::Rew), true},
        {"written from a flat output (APO)", WriteFilterText({}, FilterTextFormat::Apo), true},
        {"REW's header alone", "Filter Settings file\n\nRoom EQ V5.31\n", true},
        {"filters that are off", "Filter 1: OFF PK Fc 50 Hz Gain 1 dB Q 1\nFilter 2: OFF None\n", true},
        {"a preamp alone", "Preamp: -3 dB\n", true},
        {"a measurement", "* Freq(Hz) SPL(dB)\n20 80.1\n25 80.3\n", false},
        {"nothing", "", false},
        {"comments only", "# nothing here\n", false},
    };
    for (const Case& c : cases) {
        const FilterTextContent content = ReadFilterText(c.text);
        EXPECT_TRUE(content.filters.empty()) << c.name;
        EXPECT_EQ(content.filterSettings, c.filterSettings) << c.name;
    }
}

}  // namespace
}  // namespace korvade
