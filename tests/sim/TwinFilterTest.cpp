/*
 * Checks that a frame sent over both UDP and TCP is handled once. Accept takes the first copy and
 * keeps it waiting on its path until an equal frame on the other path cancels it and is itself
 * dropped.
 */
#include <gtest/gtest.h>

#include "protocol/Commands.h"
#include "sim/TwinFilter.h"

namespace korvade {
namespace {

using Path = TwinFilter::Path;

const Bytes kPoll = PlainCommand(1, cmd::Poll).BuildFrame();
const Bytes kGain = GainCommand(1, 0, 300).BuildFrame();

TEST(TwinFilter, FirstCopyPassesItsTwinIsDropped) {
    for (auto [first, second] : {std::pair{Path::Udp, Path::Tcp}, std::pair{Path::Tcp, Path::Udp}}) {
        TwinFilter twins;
        EXPECT_TRUE(twins.Accept(first, kGain));
        EXPECT_FALSE(twins.Accept(second, kGain));
        EXPECT_EQ(twins.Waiting(first), 0u);
        EXPECT_EQ(twins.Waiting(second), 0u);
    }
}

TEST(TwinFilter, ResentPairIsHandledAgainOnce) {
    TwinFilter twins;
    std::vector<bool> accepted;
    // Two rounds: UDP is accepted and TCP cancels it, then TCP finds nothing waiting, is accepted,
    // and UDP cancels it.
    for (Path p : {Path::Udp, Path::Tcp, Path::Tcp, Path::Udp}) accepted.push_back(twins.Accept(p, kPoll));
    EXPECT_EQ(accepted, (std::vector<bool>{true, false, true, false}));
}

TEST(TwinFilter, FramesOnOnePathAreAllHandled) {
    TwinFilter twins;
    EXPECT_TRUE(twins.Accept(Path::Udp, kPoll));
    EXPECT_TRUE(twins.Accept(Path::Udp, kPoll));
    EXPECT_TRUE(twins.Accept(Path::Udp, kGain));
    // The TCP copies then come late: each drops one waiting UDP copy.
    EXPECT_FALSE(twins.Accept(Path::Tcp, kPoll));
    // The gain matches although a poll still waits ahead of it, so position does not matter.
    EXPECT_FALSE(twins.Accept(Path::Tcp, kGain));
    EXPECT_FALSE(twins.Accept(Path::Tcp, kPoll));
    // Both UDP polls are used up by now, so a third TCP poll counts as new.
    EXPECT_TRUE(twins.Accept(Path::Tcp, kPoll));
}

TEST(TwinFilter, WaitingListIsBounded) {
    TwinFilter twins;
    for (std::size_t i = 0; i < 3 * TwinFilter::kMaxWaiting; ++i) twins.Accept(Path::Udp, kPoll);
    EXPECT_EQ(twins.Waiting(Path::Udp), TwinFilter::kMaxWaiting);
}

}  // namespace
}  // namespace korvade
