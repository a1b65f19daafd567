/*
 * Compares the whole text NoUnitFoundMessage builds from a list of tried places, for an empty
 * list, for short ones and for one too long to print in full. The places appear in the order they
 * were given.
 */
#include <gtest/gtest.h>

#include "cli/DeviceConnection.h"

namespace korvade {
namespace {

// The one line a fruitless search ends with names the places it tried, a long list cut short.
TEST(SearchMessage, NamesWhatWasTriedOnOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> tried;
        const char* want;
    };
    // A cut list names fewer places than the longest one printed whole: six are all named, but of
    // eight only the first five are, and 8 - 5 gives the "3 more". An empty list gets wording of
    // its own instead of empty brackets.
    const Case cases[] = {
        {"nothing to try", {}, "no unit found (no USB unit, network unit or serial port to try)"},
        {"the network unit only", {"169.254.67.10"}, "no unit found (tried: 169.254.67.10)"},
        {"the editor's order", {"USB", "/dev/ttyS0", "/dev/ttyUSB0"},
         "no unit found (tried: USB, /dev/ttyS0, /dev/ttyUSB0)"},
        {"six are all named", {"USB", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyUSB0"},
         "no unit found (tried: USB, /dev/ttyS0, /dev/ttyS1, /dev/ttyS2, /dev/ttyS3, /dev/ttyUSB0)"},
        {"more are counted",
         {"10.0.0.7", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5",
          "/dev/ttyS6"},
         "no unit found (tried: 10.0.0.7, /dev/ttyS0, /dev/ttyS1, /dev/ttyS2, /dev/ttyS3 and 3 more)"},
    };
    for (const Case& c : cases) EXPECT_EQ(NoUnitFoundMessage(c.tried), c.want) << c.name;
}

}  // namespace
}  // namespace korvade
