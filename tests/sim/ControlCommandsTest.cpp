/*
 * Feeds text lines to ApplyControlCommand and checks both its result and the faults the units hold
 * afterwards. A line goes either to one VirtualUnit or to a VirtualVenue, where a leading unit or
 * twin with a number narrows it down. DescribeFaults puts the five settings into one line, which
 * serves as the reply text and as a compact way to compare states.
 */
#include <gtest/gtest.h>

#include "sim/ControlCommands.h"
#include "sim/VirtualVenue.h"

namespace korvade {
namespace {

TEST(ControlCommands, SetFaultsWhileRunning) {
    VirtualUnit unit;
    for (const char* line : {"drop-every 4", "delay 250", "garbage on", "answer-id 17", "vanish on"})
        EXPECT_TRUE(ApplyControlCommand(unit, line).ok) << line;
    // The five lines add up: each changes its own setting and leaves the others as they were.
    const UnitFaults& f = unit.Faults();
    EXPECT_EQ(f.dropEvery, 4);
    EXPECT_EQ(f.delayMs, 250);
    EXPECT_TRUE(f.garbage);
    EXPECT_EQ(f.answerId, 17);
    EXPECT_TRUE(f.vanished);
    EXPECT_EQ(ApplyControlCommand(unit, "faults").message, "drop-every 4 delay 250 garbage on answer-id 17 vanish on");
    for (const char* line : {"answer-id off", "vanish off", "garbage off"})
        EXPECT_TRUE(ApplyControlCommand(unit, line).ok);
    // The three settings switched off are off again, while 4 and 250 from the first lines remain.
    EXPECT_EQ(DescribeFaults(unit.Faults()), "drop-every 4 delay 250 garbage off answer-id off vanish off");
}

TEST(ControlCommands, RefusedLinesChangeNothing) {
    VirtualUnit unit;
    // A byte holds at most 255, so answer-id 256 is refused and not cut down to 0. A number must
    // fill its whole word (3x fails), and a command takes one value (5 6 fails).
    for (const char* line : {"drop-every -1", "delay x", "garbage maybe", "answer-id 256", "vanish", "reboot now",
                             "delay 5 6", "drop-every 3x"}) {
        ControlResult result = ApplyControlCommand(unit, line);
        EXPECT_FALSE(result.ok) << line;
        EXPECT_FALSE(result.message.empty()) << line;
    }
    EXPECT_EQ(DescribeFaults(unit.Faults()), DescribeFaults(UnitFaults{}));
    // A line of blanks is not an error.
    EXPECT_TRUE(ApplyControlCommand(unit, "   ").ok);
}

// In a venue, a plain line is for every unit, "unit K ..." for unit K and "twin K ..." for the
// twin at its address; each case starts from a fresh venue of three units, unit 2 with a twin.
TEST(ControlCommands, VenueLinesReachTheUnitsTheyName) {
    const std::string quiet = DescribeFaults(UnitFaults{});
    const std::string vanished = "drop-every 0 delay 0 garbage off answer-id off vanish on";
    struct Case {
        const char* line;
        bool ok;
        // The faults of units 1..3 and of the twin afterwards.
        std::array<std::string, 4> after;
        std::string message;
    } cases[] = {
        {"vanish on", true, {vanished, vanished, vanished, quiet}, "every unit: " + vanished},
        {"unit 2 vanish on", true, {quiet, vanished, quiet, quiet}, "unit 2: " + vanished},
        {"  unit   3   vanish   on ", true, {quiet, quiet, vanished, quiet}, "unit 3: " + vanished},
        {"twin 2 vanish on", true, {quiet, quiet, quiet, vanished}, "twin 2: " + vanished},
        {"unit 2 faults", true, {quiet, quiet, quiet, quiet}, "unit 2: " + quiet},
        {"faults", true, {quiet, quiet, quiet, quiet}, "every unit: " + quiet},
        {"unit 4 vanish on", false, {quiet, quiet, quiet, quiet}, "no unit 4"},
        {"unit 0 vanish on", false, {quiet, quiet, quiet, quiet}, "no unit 0"},
        {"unit x vanish on", false, {quiet, quiet, quiet, quiet}, "no unit x"},
        {"unit 2", false, {quiet, quiet, quiet, quiet}, "expected: unit K COMMAND"},
        {"twin 1 vanish on", false, {quiet, quiet, quiet, quiet}, "has no twin"},
        {"unit 2 vanish maybe", false, {quiet, quiet, quiet, quiet}, "expected on or off"},
        {"vanish maybe", false, {quiet, quiet, quiet, quiet}, "expected on or off"},
        {"unit 1 unit 2 vanish on", false, {quiet, quiet, quiet, quiet}, "unit 1: expected: unit VALUE"},
    };
    for (const auto& c : cases) {
        VenueOptions options;
        options.units = 3;
        VirtualVenue venue(options);
        venue.AddTwin(2);
        // In the last row only the first prefix is taken off: unit 1 is handed the rest, unit 2
        // vanish on, as its own command and refuses it, so the error starts with unit 1.
        ControlResult result = ApplyControlCommand(venue, c.line);
        EXPECT_EQ(result.ok, c.ok) << c.line;
        if (c.ok) {
            // An accepted line must match the whole reply; for a refused one a fragment of the
            // error is enough.
            EXPECT_EQ(result.message, c.message) << c.line;
        } else {
            EXPECT_NE(result.message.find(c.message), std::string::npos) << c.line << ": " << result.message;
        }
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(DescribeFaults(venue.Unit(k).Faults()), c.after[static_cast<std::size_t>(k - 1)])
                << c.line << ", unit " << k;
        // The twin shares the address of unit 2 but not its faults: neither a plain line nor one
        // for unit 2 reaches it.
        EXPECT_EQ(DescribeFaults(venue.Twin(2)->Faults()), c.after[3]) << c.line << ", twin";
    }
}

// Units whose settings differ are reported one by one.
TEST(ControlCommands, VenueReportsUnitsThatDiffer) {
    VenueOptions options;
    options.units = 2;
    VirtualVenue venue(options);
    // This delay makes the two units differ when garbage goes on for both, so the reply lists each
    // of them, where equal units would share one text under every unit.
    ASSERT_TRUE(ApplyControlCommand(venue, "unit 2 delay 40").ok);
    EXPECT_EQ(ApplyControlCommand(venue, "garbage on").message,
              "unit 1: drop-every 0 delay 0 garbage on answer-id off vanish off; "
              "unit 2: drop-every 0 delay 40 garbage on answer-id off vanish off");
}

}  // namespace
}  // namespace korvade
