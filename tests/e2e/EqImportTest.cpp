#include <gtest/gtest.h>

#include <algorithm>

#include "E2eSupport.h"

namespace korvade::e2e {
namespace {

// A file's filters reach the unit's output as band commands, and the unit holds what the tool
// reported; exported again, they read as the file asked (to the unit's steps).
TEST(EqImportTest, ImportIntoTheUnitSendsTheBandsAndExportReadsThemBack) {
    UnitFixture fixture;
    const std::string rew =
        "Filter  1: ON  PK  Fc  200.0 Hz  Gain  -6.0 dB  Q  3.000\n"
        "Filter  2: ON  LS  Fc   80.0 Hz  Gain   4.0 dB\n";
    fixture.in.str(rew);
    ASSERT_EQ(fixture.Run(fixture.SerialArgs(), {"eq", "import", "-", "Out4", "--unit"}), 0)
        << fixture.err.str();
    EXPECT_NE(fixture.out.str().find("-> band 2: Low Shelf "), std::string::npos) << fixture.out.str();
    // Seven band commands for Out4 (channel 7): the two filters and five flat bands.
    const auto& journal = fixture.Journal();
    const long peqFrames = std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
        return CommandOf(line) == "33" && line.find(" 33 07 ") != std::string::npos;
    });
    EXPECT_EQ(peqFrames, 7);
    const PeqBand first = fixture.unit.Record().Band(7, 0);
    EXPECT_EQ(first.type, 0);
    EXPECT_EQ(first.gain, 60) << "-6.0 dB";
    EXPECT_EQ(fixture.unit.Record().Band(7, 1).type, 1);
    EXPECT_EQ(fixture.unit.Record().Band(7, 2).gain, 120) << "flat";

    ASSERT_EQ(fixture.Run(fixture.SerialArgs(), {"eq", "export", "--unit", "Out4", "--format", "apo"}), 0)
        << fixture.err.str();
    EXPECT_NE(fixture.out.str().find("Filter 1: ON PK Fc "), std::string::npos) << fixture.out.str();
    EXPECT_NE(fixture.out.str().find(" Gain -6.00 dB"), std::string::npos) << fixture.out.str();
    EXPECT_NE(fixture.out.str().find("Filter 2: ON LSC "), std::string::npos) << fixture.out.str();
    EXPECT_EQ(fixture.out.str().find("Filter 3"), std::string::npos) << "flat bands are not written";
}

}  // namespace
}  // namespace korvade::e2e
