/*
 * Checks how a unit's reading is compared with a planned design, and how a design is read from
 * disk. The fixture starts with design and unit in agreement; each fixture test then edits one
 * side or both and looks at the text lines CompareWithDesign returns, where an empty list means
 * agreement. Slots are numbered from 1 in StoreSlot and in the messages, but from 0 in the blocks
 * array.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/ScratchDir.h"
#include "fleet/Drift.h"
#include "model/FrequencyScales.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"

namespace korvade {
namespace {

// A design of stored slots and what a unit read back, both made from named records.
class DriftTest : public testing::Test {
  protected:
    // The name field has a fixed width, so it is blanked with spaces before the copy. The name
    // must fit the field, since nothing here cuts it.
    static PresetRecord Named(const char* name) {
        PresetRecord record = DefaultRecord();
        auto field = record.PresetName();
        std::fill(field.begin(), field.end(), ' ');
        std::copy_n(name, std::char_traits<char>::length(name), field.begin());
        return record;
    }
    void SetUp() override {
        design_.backup = EmptyUnitFileContent();
        StoreSlot(*design_.backup, 1, Named("Main"));
        StoreSlot(*design_.backup, 4, Named("Sub"));
        unit_.stored = design_.backup;
        unit_.live = Named("Main");
        // Changed in the live record only. The agreement test still expects no line, so this byte
        // must not count as a difference.
        unit_.live.bytes[0] = 255;
        unit_.activePreset = 1;
    }
    Design design_;
    UnitReading unit_;
};

TEST_F(DriftTest, AUnitAsDesignedHasNoDifference) { EXPECT_TRUE(CompareWithDesign(design_, unit_).empty()); }

TEST_F(DriftTest, EachDifferenceIsOneLineInTheUsersUnits) {
    PeqBand band = unit_.live.Band(5, 2);
    PeqBand planned = band;
    // One code step is 0.1 dB: 30 below the zero code reads -3.0dB, 15 above it +1.5dB. Channel 5,
    // band 2 is reported as Out2.peq3, because outputs start at channel 4 and bands count from 0.
    planned.gain = kEqGainZeroCode - 30;
    band.gain = kEqGainZeroCode + 15;
    unit_.live.SetBand(5, 2, band);
    PresetRecord main = Named("Main");
    main.SetBand(5, 2, planned);
    StoreSlot(*design_.backup, 1, main);
    // Copied before the unit's slots are edited; a later copy would wipe those edits out.
    unit_.stored = design_.backup;
    unit_.live.SetMute(4, true);
    StoreSlot(*unit_.stored, 7, Named("Band"));
    unit_.stored->blocks[3].fill(kEmptySlotFill);  // U04 gone from the unit
    PresetRecord changed = Named("Main");
    // Keeps the planned band, so U01 differs from its design in the gain alone.
    changed.SetBand(5, 2, planned);
    changed.SetGain(4, 200);
    StoreSlot(*unit_.stored, 1, changed);
    unit_.stored->header[5] = 1;

    const std::vector<std::string> expected = {
        "Out2.peq3.gain: -3.0dB in the design, +1.5dB on the unit",
        "Out1.mute: off in the design, on on the unit",
        "unit header byte 5: 0 in the design, 1 on the unit",
        "U01 \"Main\": Out1.gain: +0.0dB in the design, -8.0dB on the unit",
        "U04 \"Sub\": in the design, not on the unit",
        "U07 \"Band\": not in the design",
    };
    const std::vector<std::string> lines = CompareWithDesign(design_, unit_);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "missing: " << line << " in\n" << all;
    // The search above ignores order; the count catches surplus lines.
    EXPECT_EQ(lines.size(), expected.size()) << all;
}

TEST_F(DriftTest, WhatTheUnitRunsIsComparedWithItsSlotOrNothing) {
    unit_.live.SetGain(0, 100);
    unit_.activePreset = 0;  // F00: nothing to compare what it runs with
    EXPECT_TRUE(CompareWithDesign(design_, unit_).empty());
    unit_.activePreset = 9;
    EXPECT_EQ(CompareWithDesign(design_, unit_), std::vector<std::string>{"runs U09, which the design does not hold"});
    // A preset as design is what the unit runs; its slots are not looked at.
    Design preset;
    preset.preset.emplace();
    PresetRecord wanted = Named("Main");
    std::copy(wanted.Image().begin(), wanted.Image().end(), preset.preset->begin());
    // With the stored slots gone, the comparison must manage on the live record alone. The gain of
    // 100 set on channel 0 is still there and gives the single InA line.
    unit_.stored.reset();
    const auto lines = CompareWithDesign(preset, unit_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("InA.gain: ", 0), 0u) << lines[0];
}

TEST(DesignTest, ReadsBackupsAndPresetsAndRefusesTheRest) {
    test::ScratchDir dir;
    PresetRecord record = DefaultRecord();
    const auto prs = PresetFileBytes(record);
    const std::string presetPath = dir.Write("p.prs", Bytes(prs.begin(), prs.end()));
    EXPECT_TRUE(ReadDesign(presetPath).preset.has_value());
    UnitState state;
    const std::string backupPath = dir.Write("b.unt", Bytes(UnitFileBytes(state)));
    EXPECT_TRUE(ReadDesign(backupPath).backup.has_value());
    // The error must carry the path, so that a user with several designs can tell which one
    // failed.
    const std::string junk = dir.Write("j.unt", std::string("junk"));
    try {
        ReadDesign(junk);
        ADD_FAILURE() << "junk taken";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(junk), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadDesign(dir.Path("none.unt")), FileError);
}

}  // namespace
}  // namespace korvade
