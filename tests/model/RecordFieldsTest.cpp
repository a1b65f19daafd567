/*
 * Checks the tables of record fields against the byte layout of a preset record. The first test
 * counts how many fields own each byte, the second looks up sample fields by JSON path and
 * compares their places, and the third covers the scales that turn a field's code into a range, a
 * unit, a reading or a choice name.
 */
#include "model/RecordFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvade {
namespace {

// The fields lie side by side: each byte of the preset image (record bytes 2..419) belongs to
// exactly one image field, each byte after it to one unit-wide field.
TEST(RecordFieldsTest, TheFieldsCoverTheRecordOnceEach) {
    // One counter per record byte: 0 at the end means a gap between fields, 2 an overlap. Indexing
    // with at() makes a field that runs past the record throw instead of writing outside the
    // vector.
    std::vector<int> owners(rec::kSize, 0);
    for (const PlacedField& f : ImageFields())
        for (std::size_t k = 0; k < f.field->size; ++k) ++owners.at(f.offset + k);
    for (std::size_t at = 0; at < rec::kSize; ++at) {
        const bool inImage = at >= rec::ImageBegin && at < rec::ImageBegin + rec::kImageSize;
        EXPECT_EQ(owners[at], inImage ? 1 : 0) << "byte " << at;
    }
    std::vector<int> unitWide(rec::kSize, 0);
    for (const PlacedField& f : UnitWideFields())
        for (std::size_t k = 0; k < f.field->size; ++k) ++unitWide.at(f.offset + k);
    // Starts right behind the image, at 2 + 418 = 420.
    for (std::size_t at = rec::ImageBegin + rec::kImageSize; at < rec::kSize; ++at) EXPECT_EQ(unitWide[at], 1) << at;
}

// Each field at its place: its record offset, its JSON path and its text label.
TEST(RecordFieldsTest, FieldsAreNamedAtTheirPlaces) {
    struct Case {
        const char* jsonPath;
        const char* textLabel;
        std::size_t offset;
        std::size_t size;
    };
    // JSON paths count from 0 and labels from 1 or by letter, so bands[3] is peq4. The offsets fit
    // inputs of 24 bytes from byte 16 and outputs of 74 bytes from byte 112: InD.link is at 16 + 3
    // x 24 + 22 = 110, Out4.link at 112 + 3 x 74 + 72 = 406.
    const Case cases[] = {
        {"presetName", "preset.name", 2, 14},
        {"inputs[0].name", "InA.name", 16, 8},
        {"inputs[0].gate.threshold", "InA.gate.threshold", 32, 2},
        {"inputs[3].linkMask", "InD.link", 110, 2},
        {"outputs[0].highPassType", "Out1.hpf.type", 126, 1},
        {"outputs[1].bands[3].gain", "Out2.peq4.gain", 220, 2},
        {"outputs[1].bands[3].q", "Out2.peq4.q", 224, 1},
        {"outputs[2].comp.knee", "Out3.comp.knee", 319, 1},
        {"outputs[3].delay", "Out4.delay", 404, 2},
        {"outputs[3].linkMask", "Out4.link", 406, 2},
        {"inputMuteMask", "inputs.mute", 408, 2},
        {"peqBypassMask[2]", "Out3.peq.bypass", 416, 2},
    };
    for (const Case& c : cases) {
        // Points into the table ImageFields() gives and is used after the loop, so that table must
        // outlive the loop.
        const PlacedField* found = nullptr;
        for (const PlacedField& f : ImageFields())
            if (f.jsonPath == c.jsonPath) found = &f;
        ASSERT_NE(found, nullptr) << c.jsonPath;
        EXPECT_EQ(found->textLabel, c.textLabel);
        EXPECT_EQ(found->offset, c.offset) << c.jsonPath;
        EXPECT_EQ(found->field->size, c.size) << c.jsonPath;
    }
}

TEST(RecordFieldsTest, ScalesGiveRangesUnitsAndReadings) {
    struct Case {
        FieldScale scale;
        int minimum;
        int maximum;
        const char* suffix;
    };
    // The mask scales hold one bit per member: 15 is four inputs, 127 is seven bands.
    const Case cases[] = {
        {ScaleKind::Frequency, 0, 300, "Hz"},     {ScaleKind::QIndex, 0, 100, "Factor"},
        {ScaleKind::EqGain, 0, 240, "Db"},        {ScaleKind::Slope, 0, 20, "Name"},
        {ScaleKind::BandType, 0, 6, "Name"},      {ScaleKind::Source, 0, 1, "Name"},
        {ScaleKind::Inputs, 0, 15, "Names"},      {ScaleKind::Bands, 0, 127, "Bands"},
        {FieldScale(Param::Gain), 0, 400, "Db"},  {FieldScale(Param::Delay), 0, 29988, "Ms"},
    };
    for (const Case& c : cases) {
        const std::optional<CodeRange> range = RangeOf(c.scale);
        ASSERT_TRUE(range.has_value()) << c.suffix;
        EXPECT_EQ(range->minimum, c.minimum) << c.suffix;
        EXPECT_EQ(range->maximum, c.maximum) << c.suffix;
        EXPECT_STREQ(UnitOf(c.scale)->suffix, c.suffix);
    }
    for (FieldScale none : {ScaleKind::Name, ScaleKind::Code}) {
        EXPECT_FALSE(RangeOf(none).has_value());
        EXPECT_FALSE(UnitOf(none).has_value());
    }
    // If no value came back, the fallback 0.0 would miss 3.0 and fail the check without throwing.
    EXPECT_NEAR(ValueOf(ScaleKind::EqGain, 150).value_or(0.0), 3.0, 1e-9);
    EXPECT_EQ(ValueOf(ScaleKind::EqGain, 241), std::nullopt);
    EXPECT_EQ(ValueOf(FieldScale(Param::CompRatio), kRatioLimit), std::nullopt) << "Limit has no ratio";
    EXPECT_EQ(ChoiceName(ScaleKind::Polarity, 1), "inverse");
    EXPECT_EQ(ChoiceName(ScaleKind::Polarity, 2), std::nullopt);
}

}  // namespace
}  // namespace korvade
