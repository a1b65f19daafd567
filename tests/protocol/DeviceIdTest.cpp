/*
 * Checks the device id range at both of its edges, with values just outside it and the byte limits
 * 255 and 256 refused, and the text that states the range.
 */
#include "protocol/DeviceId.h"

#include <gtest/gtest.h>

namespace korvade {
namespace {

TEST(DeviceIdTest, OnlyOneTo250AreDeviceIds) {
    struct Case {
        int id;
        bool valid;
    };
    for (const Case& c : {Case{-1, false}, {0, false}, {1, true}, {2, true}, {249, true}, {250, true}, {251, false},
                          {255, false}, {256, false}}) {
        EXPECT_EQ(IsValidDeviceId(c.id), c.valid) << c.id;
    }
    EXPECT_EQ(DeviceIdRangeText(), "1..250");
}

}  // namespace
}  // namespace korvade
