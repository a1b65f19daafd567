#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/FrequencyScales.h"
#include "response/FilterMapping.h"
#include "response/FilterSection.h"
#include "response/Plot.h"
#include "response/Crossover.h"
#include "response/FrequencyGrid.h"

namespace korvade::response {
namespace {

// Bands of every kind a file can hold, boosts and cuts, narrow and broad: type, gain code,
// frequency index, Q index.
constexpr std::array<PeqBand, 9> kBands{{
    {static_cast<std::uint16_t>(160), 100, 40, 0},  // peak +4 dB near 100 Hz, Q 4.5
    {static_cast<std::uint16_t>(30), 230, 70, 0},   // peak -9 dB at 10 kHz, narrow
    {static_cast<std::uint16_t>(185), 50, 10, 0},   // peak +6.5 dB, broad
    {static_cast<std::uint16_t>(180), 60, 10, 1},   // low shelf +6 dB
    {static_cast<std::uint16_t>(70), 80, 20, 1},    // low shelf -5 dB
    {static_cast<std::uint16_t>(100), 250, 10, 2},  // high shelf -2 dB
    {static_cast<std::uint16_t>(120), 270, 30, 3},  // low pass
    {static_cast<std::uint16_t>(120), 20, 5, 4},    // high pass
    {static_cast<std::uint16_t>(120), 150, 20, 6},  // all pass, second order
}};

std::string Describe(const PeqBand& b) {
    return "type " + std::to_string(b.type) + " gain " + std::to_string(b.gain) + " freq " + std::to_string(b.freq) +
           " q " + std::to_string(b.q);
}

// The mapping evaluates a band by the engine's own per-point formula: the same bits as the curve.
TEST(FilterMappingTest, BandResponseIsTheEnginesCurve) {
    for (const PeqBand& band : kBands) {
        FilterSection section;
        SetSection(section, GainFromCode(band.gain), FreqFromIndex(band.freq), QFromIndex(band.q),
                   KindOfEqType(band.type));
        for (double hz : {20.0, 63.0, 1000.0, 7777.0, 20000.0})
            EXPECT_EQ(BandDb(band, hz), EvaluateAt(section, hz)) << Describe(band) << " at " << hz;
    }
}

TEST(FilterMappingTest, ExportedBandsHaveTheBandsResponseAndImportToTheSameCodes) {
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        std::array<PeqBand, 7> bands{};
        for (PeqBand& b : bands) b = {kEqGainZeroCode, 170, 25, 0};  // flat peaks: left out
        bands[3] = kBands[i];
        const std::vector<TextFilter> filters = FiltersOfBands(bands, 0);
        ASSERT_EQ(filters.size(), 1u) << Describe(kBands[i]);
        // The cookbook filter written for the band is the band, not an approximation.
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.1)
            EXPECT_NEAR(TextFilterDb(filters[0], hz), BandDb(kBands[i], hz), 1e-9) << Describe(kBands[i]) << " at " << hz;
        std::optional<MappedFilter> mapped = MapFilter(filters[0]);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(mapped->band, kBands[i]) << Describe(kBands[i]) << " came back as " << Describe(mapped->band);
        EXPECT_LT(mapped->worstDeviationDb, 1e-9);
    }
}

TEST(FilterMappingTest, AnOutputWrittenAsTextImportsToTheSameCodes) {
    std::array<PeqBand, 7> bands{};
    std::copy_n(kBands.begin(), 7, bands.begin());
    const std::uint16_t bypassNone = 0;
    for (FilterTextFormat format : {FilterTextFormat::Rew, FilterTextFormat::Apo}) {
        const std::string text = WriteFilterText(FiltersOfBands(bands, bypassNone), format);
        FilterMapping mapping = MapFilters(ReadFilterText(text).filters);
        ASSERT_TRUE(mapping.ok()) << mapping.refusal;
        ASSERT_EQ(mapping.bands.size(), 7u) << text;
        for (std::size_t b = 0; b < 7; ++b) {
            EXPECT_EQ(mapping.bands[b].band, bands[b]) << text << "band " << b;
            EXPECT_LT(mapping.bands[b].worstDeviationDb, 0.01) << "written to 0.01 Hz and 0.0001 in Q";
        }
    }
    // A bypassed band is not written.
    EXPECT_EQ(FiltersOfBands(bands, 0b0000101).size(), 5u);
}

TEST(FilterMappingTest, AFilterOffTheGridGetsTheNearestBandAndItsDeviation) {
    // 1000 Hz lies between two frequency steps; -3.05 dB between two gain steps; REW's Q 2.
    TextFilter peak{7, TextFilterKind::Peak, 1000.0, -3.05, 2.0, std::nullopt};
    std::optional<MappedFilter> mapped = MapFilter(peak);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->band.type, 0);
    const double heldHz = FreqFromIndex(mapped->band.freq);
    EXPECT_GT(heldHz, 1000.0 / 1.0235);
    EXPECT_LT(heldHz, 1000.0 * 1.0235);
    EXPECT_NEAR(GainFromCode(mapped->band.gain), -3.05, 0.1);
    EXPECT_GT(mapped->worstDeviationDb, 0.0);
    EXPECT_LT(mapped->worstDeviationDb, 0.2);
    // The reported deviation is the real one.
    double worst = 0.0;
    for (double hz = 20.0; hz <= 20000.0; hz *= std::pow(2.0, 1.0 / 48))
        worst = std::max(worst, std::abs(TextFilterDb(peak, hz) - BandDb(mapped->band, hz)));
    EXPECT_NEAR(mapped->worstDeviationDb, worst, 0.02);

    // A boost beyond the unit's +12 dB is held at +12 dB, and the shortfall reported.
    TextFilter big{8, TextFilterKind::Peak, 100.0, 18.0, 1.0, std::nullopt};
    mapped = MapFilter(big);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->band.gain, kMaxEqGainCode);
    EXPECT_GT(mapped->worstDeviationDb, 5.0);
}

TEST(FilterMappingTest, KindsWithoutABandAndTooManyFiltersAreRefused) {
    for (TextFilterKind kind : {TextFilterKind::Notch, TextFilterKind::BandPass, TextFilterKind::LowPass1,
                                TextFilterKind::HighPass1})
        EXPECT_FALSE(MapFilter(TextFilter{1, kind, 100.0, 0.0, 2.0, std::nullopt}).has_value());

    std::vector<TextFilter> eight(8, TextFilter{1, TextFilterKind::Peak, 200.0, -2.0, 3.0, std::nullopt});
    FilterMapping refused = MapFilters(eight);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.bands.empty());
    EXPECT_NE(refused.refusal.find("8 filters"), std::string::npos) << refused.refusal;
    FilterMapping firstSeven = MapFilters(eight, true);
    EXPECT_TRUE(firstSeven.ok());
    EXPECT_EQ(firstSeven.bands.size(), 7u);

    std::vector<TextFilter> withNotch = {TextFilter{3, TextFilterKind::Peak, 200.0, -2.0, 3.0, std::nullopt},
                                         TextFilter{4, TextFilterKind::Notch, 60.0, 0.0, 10.0, std::nullopt}};
    FilterMapping notch = MapFilters(withNotch);
    EXPECT_FALSE(notch.ok());
    EXPECT_TRUE(notch.bands.empty()) << "nothing is applied";
    EXPECT_EQ(notch.refusal, "line 4: no band of the unit is a NO filter");
}

// A crossover filter written as the file's filters has exactly the response the engine draws for it,
// for every slope code on both sides (first-order stages, Butterworth and Linkwitz-Riley pairs, and
// Bessel pairs, whose frequency moves on the warped axis).
TEST(FilterMappingTest, CrossoverFiltersHaveTheEnginesCrossoverResponse) {
    for (bool highPass : {true, false}) {
        for (int code = 1; code < 21; ++code) {
            for (double hz : {85.0, 2500.0}) {
                SCOPED_TRACE((highPass ? "high-pass code " : "low-pass code ") + std::to_string(code) + " at " +
                             std::to_string(hz));
                Plot plot;
                DesignCrossover(plot, highPass, code, hz);
                const Curve& engine = plot.section(highPass ? Plot::kHighPassSection : Plot::kLowPassSection).response();
                const std::vector<TextFilter> filters = CrossoverFilters(highPass, code, hz);
                ASSERT_FALSE(filters.empty());
                double worst = 0.0;
                for (std::size_t k = 0; k < engine.size(); k += 7) {
                    const double f = Grid().hz[k];
                    if (f < 20.0 || f > 20000.0 || engine[k] < -120.0) continue;
                    double db = 0.0;
                    for (const TextFilter& filter : filters) db += TextFilterDb(filter, f);
                    worst = std::max(worst, std::abs(db - engine[k]));
                }
                EXPECT_LT(worst, 1e-6);
            }
        }
    }
    EXPECT_TRUE(CrossoverFilters(true, 0, 100.0).empty()) << "off";
}

// An output with both crossover filters and a high-pass band, written and read back: the bands are
// the same codes, the crossovers the same slopes and frequencies (the high-pass band's line comes
// before the crossover's and stays a band), with the report line naming both.
TEST(FilterMappingTest, AnOutputsCrossoversWrittenAsTextComeBackAsCrossovers) {
    PresetRecord record = DefaultRecord();
    const int channel = 6;
    record.SetBand(channel, 0, kBands[0]);
    record.SetBand(channel, 1, kBands[7]);  // a high-pass band
    record.SetBand(channel, 2, kBands[3]);
    struct Case {
        int highCode, lowCode;
    };
    for (Case c : {Case{8, 10}, Case{1, 5}, Case{9, 2}, Case{6, 0}, Case{3, 7}}) {
        SCOPED_TRACE("high " + std::to_string(c.highCode) + " low " + std::to_string(c.lowCode));
        record.SetHighPass(channel, 95, static_cast<std::uint8_t>(c.highCode));
        record.SetLowPass(channel, 240, static_cast<std::uint8_t>(c.lowCode));
        for (FilterTextFormat format : {FilterTextFormat::Rew, FilterTextFormat::Apo}) {
            const std::string text = WriteFilterText(FiltersOfOutput(record, channel), format);
            const FilterMapping mapping = MapFilters(ReadFilterText(text).filters);
            ASSERT_TRUE(mapping.ok()) << mapping.refusal << "\n" << text;
            ASSERT_EQ(mapping.bands.size(), 3u) << text;
            EXPECT_EQ(mapping.bands[1].band, kBands[7]);
            ASSERT_TRUE(mapping.highPass.has_value()) << text;
            EXPECT_EQ(mapping.highPass->slopeCode, c.highCode);
            EXPECT_EQ(mapping.highPass->freq, 95);
            EXPECT_LT(mapping.highPass->worstDeviationDb, 0.01);
            EXPECT_EQ(mapping.lowPass.has_value(), c.lowCode != 0);
            if (mapping.lowPass) {
                // A first-order Bessel stage is the Butterworth one: either code is the same filter.
                EXPECT_EQ(mapping.lowPass->slopeCode, c.lowCode == 2 ? 1 : c.lowCode);
                EXPECT_EQ(mapping.lowPass->freq, 240);
                EXPECT_LT(mapping.lowPass->worstDeviationDb, 0.01);
            }
        }
    }
    // 80 Hz lies between two steps of the frequency grid: the nearer one, and what that costs.
    const FilterMapping one = MapFilters({TextFilter{4, TextFilterKind::HighPass, 80.0, 0.0, 0.70710678, std::nullopt}});
    ASSERT_TRUE(one.highPass.has_value());
    EXPECT_EQ(CrossoverMappingLine(*one.highPass), "line 4: HPQ 80.00 Hz Q 0.707 -> high-pass: BW -12 80.6Hz (0.13 dB off at most)");
}

// High- and low-pass lines that are no slope of the crossover: a resonant high-pass takes a band;
// two first-order low-passes far apart are neither a slope nor a band, and are refused.
TEST(FilterMappingTest, PassLinesThatAreNoCrossoverSlopeTakeBandsOrAreRefused) {
    const FilterMapping resonant =
        MapFilters({TextFilter{2, TextFilterKind::HighPass, 60.0, 0.0, 2.5, std::nullopt}});
    ASSERT_TRUE(resonant.ok()) << resonant.refusal;
    EXPECT_FALSE(resonant.highPass.has_value());
    ASSERT_EQ(resonant.bands.size(), 1u);
    EXPECT_EQ(resonant.bands[0].band.type, 4);

    const FilterMapping apart = MapFilters({TextFilter{5, TextFilterKind::LowPass1, 1000.0, 0.0, std::nullopt, std::nullopt},
                                            TextFilter{6, TextFilterKind::LowPass1, 8000.0, 0.0, std::nullopt, std::nullopt}});
    EXPECT_FALSE(apart.ok());
    EXPECT_FALSE(apart.lowPass.has_value());
    EXPECT_NE(apart.refusal.find("line 5: no band of the unit is a LP1 filter, and no crossover slope"), std::string::npos)
        << apart.refusal;
}

// Files of thousands of pass lines (what a reader may be handed, not what a program writes): only
// the last lines can be a crossover, and the rest is refused at once, naming why or the line.
TEST(FilterMappingTest, ThousandsOfPassLinesEndInACrossoverOrARefusal) {
    constexpr int kLines = 5000;
    constexpr int kButterworth24 = 8;
    auto numbered = [](std::vector<TextFilter> filters) {
        for (std::size_t i = 0; i < filters.size(); ++i) filters[i].line = static_cast<int>(i) + 1;
        return filters;
    };
    // Second-order high-passes, the last two of them a Butterworth 24 dB slope at 80 Hz.
    std::vector<TextFilter> secondOrder(kLines - 2, TextFilter{0, TextFilterKind::HighPass, 40.0, 0.0, 0.7071, std::nullopt});
    for (const TextFilter& f : CrossoverFilters(true, kButterworth24, 80.0)) secondOrder.push_back(f);
    secondOrder = numbered(secondOrder);
    // First-order high-passes at 1 and 8 kHz in turn: no run of them is a slope but the last line
    // alone (a Butterworth 6 dB), and no band holds one.
    std::vector<TextFilter> firstOrder;
    for (int i = 0; i < kLines; ++i)
        firstOrder.push_back(TextFilter{0, TextFilterKind::HighPass1, i % 2 ? 8000.0 : 1000.0, 0.0, std::nullopt, std::nullopt});
    firstOrder = numbered(firstOrder);
    struct Case {
        const char* name;
        const std::vector<TextFilter>& filters;
        bool firstSeven;
        std::string refusal;  // empty: taken, with seven bands and the crossover of the last lines
    };
    const Case cases[] = {
        {"second order", secondOrder, false,
         "the file has 4998 filters and an output holds seven bands (take the first seven to go on)"},
        {"second order, first seven", secondOrder, true, ""},
        {"first order", firstOrder, false,
         "the file has 4999 filters and an output holds seven bands (take the first seven to go on)"},
        {"first order, first seven", firstOrder, true,
         "line 1: no band of the unit is a HP1 filter, and no crossover slope is the cascade of the file's high-pass lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilterMapping mapping = MapFilters(c.filters, c.firstSeven);
        EXPECT_EQ(mapping.refusal, c.refusal);
        if (!c.refusal.empty()) continue;
        ASSERT_TRUE(mapping.highPass.has_value());
        EXPECT_EQ(mapping.highPass->slopeCode, kButterworth24);
        ASSERT_EQ(mapping.highPass->asked.size(), 2u);
        EXPECT_EQ(mapping.highPass->asked[0].line, kLines - 1);
        EXPECT_EQ(mapping.bands.size(), 7u);
        EXPECT_FALSE(mapping.lowPass.has_value());
    }
    // The last line alone is the slope a first-order line is.
    const std::optional<MappedCrossover> last = MapCrossover(true, {firstOrder.back()});
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->slopeCode, 1);
}

}  // namespace
}  // namespace korvade::response
