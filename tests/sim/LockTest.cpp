/*
 * Drives a VirtualUnit through its lock: setting a code, refusing wrong ones, opening to the right
 * one and ignoring changes while locked. Frames go through Ask, which throws unless exactly one
 * answer comes back, and Submit builds the unlock exchange on top of it. The tests then look both
 * at the unit's own state and at what its answers report.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {
namespace {

using simtest::Ask;

// The fourth byte is zero and not the digit '0', so the first wrong code below checks that the two
// are told apart.
constexpr std::array<std::uint8_t, 4> kCode = {'A', 'B', '1', 0};

// Returns the result byte of the unlock answer, 1 for opened and 0 for refused, or no value when
// the answer carries no such result.
std::optional<std::uint8_t> Submit(VirtualUnit& unit, std::array<std::uint8_t, 4> code) {
    Message reply = Ask(unit, UnlockCommand(unit.DeviceId(), code).BuildFrame());
    EXPECT_EQ(reply.command, cmd::PassSubmit);
    return ReadUnlockResult(reply.payload);
}

TEST(Lock, LockedUnitRefusesWrongCodesAndOpensToTheRightOne) {
    VirtualUnit unit;
    EXPECT_EQ(Ask(unit, LockCommand(1, kCode).BuildFrame()).command, cmd::Ack);
    EXPECT_TRUE(ReadUnitStatus(Ask(unit, cmd::Status).payload).locked);

    EXPECT_EQ(Submit(unit, {'A', 'B', '1', '0'}), 0);
    EXPECT_EQ(Submit(unit, {'*', '*', '*', '*'}), 0);
    EXPECT_TRUE(unit.Locked());
    EXPECT_EQ(Submit(unit, kCode), 1);
    EXPECT_FALSE(unit.Locked());
    EXPECT_FALSE(ReadUnitStatus(Ask(unit, cmd::Status).payload).locked);
    // Unlocked for good: any later submission is accepted.
    EXPECT_EQ(Submit(unit, {'X', 'X', 'X', 'X'}), 1);
}

TEST(Lock, ShortLockCodeIsPaddedWithZeros) {
    VirtualUnit unit;
    Ask(unit, PlainCommand(1, cmd::SetLock, 'Q', 'W').BuildFrame());
    EXPECT_EQ(unit.LockCode(), (std::array<std::uint8_t, 4>{'Q', 'W', 0, 0}));
    EXPECT_EQ(Submit(unit, {'Q', 'W', 0, 0}), 1);
}

TEST(Lock, OtherLockKindIsAnsweredButNotUnlocked) {
    VirtualUnit unit(test::LockedWith(kCode));
    Message reply = Ask(unit, cmd::PassSubmit, {1, 'A', 'B', '1', 0});
    EXPECT_EQ(reply.payload, (Bytes{1, 0}));
    // No value at all, which differs from the 0 that a wrong code gives.
    EXPECT_FALSE(ReadUnlockResult(reply.payload));
    EXPECT_TRUE(unit.Locked());
}

// While locked the unit answers as usual, and can be read, but takes no change.
TEST(Lock, LockedUnitTakesNoChanges) {
    VirtualUnit unit(test::LockedWith(kCode));
    // A copy, because Record() gives access to the live record and a reference would compare it
    // with itself.
    const PresetRecord before = unit.Record();
    const Message changes[] = {
        GainCommand(1, 0, 1),
        PlainCommand(1, cmd::Store, 1),
        PlainCommand(1, cmd::FactoryDefault),
        PlainCommand(1, cmd::CopyChannel, 4, 5),
        PlainCommand(1, cmd::SetDeviceId, 9),
        PlainCommand(1, cmd::SetLock, 'Z', 'Z', 'Z', 'Z'),
        WriteEepromCommand(1, 1, 2, Bytes{9, 9}),
    };
    for (const Message& change : changes)
        EXPECT_EQ(Ask(unit, change.BuildFrame()).command, cmd::Ack) << int(change.command);
    // A download is answered with its own code instead of Ack, so it stands outside the list
    // above.
    EXPECT_EQ(Ask(unit, DownloadCommand(1, 0, 0, Bytes(50, 255)).BuildFrame()).command, cmd::Download);
    EXPECT_EQ(unit.Record(), before);
    EXPECT_FALSE(unit.Memory().Used(0));
    EXPECT_EQ(unit.DeviceId(), 1);
    EXPECT_EQ(unit.Memory().Header()[1], 0);
    EXPECT_EQ(Ask(unit, cmd::ReadBlock, {0}).command, cmd::BlockReply);
    EXPECT_EQ(Submit(unit, kCode), 1);  // the code did not change either
}

TEST(Lock, RestartKeepsTheLock) {
    VirtualUnit unit(test::LockedWith(kCode));
    // The reset draws no answer, so the frame goes straight to HandleFrame; Ask would throw here.
    EXPECT_TRUE(unit.HandleFrame(McuResetCommand(1).BuildFrame()).empty());
    EXPECT_TRUE(unit.Locked());
}

}  // namespace
}  // namespace korvade
