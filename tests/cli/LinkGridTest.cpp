/*
 * Checks how GridAfterLink and GridAfterUnlink turn one link grid into the next: the index is a
 * channel, InA to InD and then Out1 to Out4, and the value is the channel it follows, its own
 * index when it follows none.
 */
#include <gtest/gtest.h>

#include "cli/ProcedureCommands.h"

namespace korvade {
namespace {

using Grid = std::array<int, 8>;
constexpr Grid kAlone = {0, 1, 2, 3, 4, 5, 6, 7};

TEST(LinkGrid, LinkAndUnlinkFollowTheDialogsRules) {
    struct Case {
        const char* name;
        Grid current;
        bool link;
        const char* channels;
        Grid want;
    };
    // The lowest channel named leads, whatever the order: "Out3,out1" puts 4 (Out1) at index 6
    // (Out3). Unlinking a leader frees its whole group.
    const Case cases[] = {
        {"InB follows InA", kAlone, true, "InA,InB", {0, 0, 2, 3, 4, 5, 6, 7}},
        {"order does not matter", kAlone, true, "Out3,out1", {0, 1, 2, 3, 4, 5, 4, 7}},
        {"three outputs", kAlone, true, "Out2,Out3,Out4", {0, 1, 2, 3, 4, 5, 5, 5}},
        // InC followed InB; InB now follows InA, so InC leads again.
        {"a follower's followers are freed", {0, 1, 1, 3, 4, 5, 6, 7}, true, "InA,InB", {0, 0, 2, 3, 4, 5, 6, 7}},
        {"a follower leaves", {0, 0, 0, 3, 4, 5, 6, 7}, false, "InB", {0, 1, 0, 3, 4, 5, 6, 7}},
        {"a leader's group dissolves", {0, 0, 0, 3, 4, 5, 6, 7}, false, "InA", kAlone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.link ? GridAfterLink(c.current, c.channels) : GridAfterUnlink(c.current, c.channels), c.want)
            << c.name;
}

TEST(LinkGrid, RefusesMixedOrSingleChannels) {
    for (const char* bad : {"InA,Out1", "InA", "InA,InX"}) EXPECT_THROW(GridAfterLink(kAlone, bad), std::invalid_argument) << bad;
    EXPECT_THROW(GridAfterUnlink(kAlone, "Out9"), std::invalid_argument);
}

}  // namespace
}  // namespace korvade
