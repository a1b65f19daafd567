#include <gtest/gtest.h>

#include "sim/ControlCommands.h"

namespace korvade {
namespace {

TEST(ControlCommands, SetFaultsWhileRunning) {
    VirtualUnit unit;
    for (const char* line : {"drop-every 4", "delay 250", "garbage on", "answer-id 17", "vanish on"})
        EXPECT_TRUE(ApplyControlCommand(unit, line).ok) << line;
    const UnitFaults& f = unit.Faults();
    EXPECT_EQ(f.dropEvery, 4);
    EXPECT_EQ(f.delayMs, 250);
    EXPECT_TRUE(f.garbage);
    EXPECT_EQ(f.answerId, 17);
    EXPECT_TRUE(f.vanished);
    EXPECT_EQ(ApplyControlCommand(unit, "faults").message, "drop-every 4 delay 250 garbage on answer-id 17 vanish on");
    for (const char* line : {"answer-id off", "vanish off", "garbage off"})
        EXPECT_TRUE(ApplyControlCommand(unit, line).ok);
    EXPECT_EQ(DescribeFaults(unit.Faults()), "drop-every 4 delay 250 garbage off answer-id off vanish off");
}

TEST(ControlCommands, RefusedLinesChangeNothing) {
    VirtualUnit unit;
    for (const char* line : {"drop-every -1", "delay x", "garbage maybe", "answer-id 256", "vanish", "reboot now",
                             "delay 5 6", "drop-every 3x"}) {
        ControlResult result = ApplyControlCommand(unit, line);
        EXPECT_FALSE(result.ok) << line;
        EXPECT_FALSE(result.message.empty()) << line;
    }
    EXPECT_EQ(DescribeFaults(unit.Faults()), DescribeFaults(UnitFaults{}));
    EXPECT_TRUE(ApplyControlCommand(unit, "   ").ok);
}

}  // namespace
}  // namespace korvade
