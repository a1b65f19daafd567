/*
 * Checks the order of port names, the removal of repeats and the choice of ports an automatic
 * search probes. The tests pass fixed name lists to free functions, except the last, which runs
 * against whatever ports the machine has.
 */
#include <gtest/gtest.h>

#include "link/SerialPorts.h"

namespace korvade {
namespace {

// Runs of digits compare as numbers, so ttyS2 comes before ttyS10 although '1' sorts before '2' as
// a character. Equal names give false both ways, as std::sort requires of a strict order. Where
// only leading zeros differ, ttyS2 comes before ttyS02, so two different names never count as
// equal.
TEST(SerialPorts, NaturalOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"/dev/ttyS2", "/dev/ttyS10", true},
        {"/dev/ttyS10", "/dev/ttyS2", false},
        {"/dev/ttyS2", "/dev/ttyS2", false},
        {"/dev/ttyACM0", "/dev/ttyS0", true},
        {"/dev/ttyUSB9", "/dev/ttyUSB10", true},
        {"/dev/ttyS", "/dev/ttyS0", true},
        {"COM3", "COM12", true},
        {"/dev/ttyS02", "/dev/ttyS2", false},
        {"/dev/ttyS2", "/dev/ttyS02", true},
        {"/dev/ttyS1a", "/dev/ttyS1b", true},
    };
    for (const Case& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(SerialPorts, SortsAndDropsRepeats) {
    EXPECT_EQ(SortPortNames({"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS10", "/dev/pts/3"}),
              (std::vector<std::string>{"/dev/pts/3", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
}

// An automatic search probes the USB serial adapters and the ports named for it, not the machine's
// built-in ports and modems, unless every port is asked for.
TEST(SerialPorts, SearchTriesUsbAdaptersAndNamedPorts) {
    // The near misses matter here: ttyUSB has no number and ttyUSBx has a letter in its place, so
    // neither counts as an adapter.
    const std::vector<std::string> system = {"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS1",
                                             "/dev/ttyUSB2", "/dev/ttyAMA0", "/dev/ttyUSB", "/dev/ttyUSBx"};
    struct Case {
        std::vector<std::string> named;
        bool all;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {{}, false, {"/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10"}},
        {{"/dev/ttyS1", "/tmp/unit"}, false, {"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB10", "/tmp/unit"}},
        {{"/dev/ttyUSB2"}, false, {"/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10"}},
        {{}, true,
         {"/dev/ttyACM0", "/dev/ttyAMA0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB", "/dev/ttyUSB2", "/dev/ttyUSB10",
          "/dev/ttyUSBx"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchPorts(system, c.named, c.all), c.tried);
}

TEST(SerialPorts, ListHoldsTheExtraPortsInOrder) {
    const std::vector<std::string> list = SerialPortList({"/tmp/unit-b10", "/tmp/unit-b9", "/tmp/unit-b9"});
    // The machine's own ports may surround the extra ones, so the test looks at relative positions
    // instead of comparing the whole list.
    const auto b9 = std::find(list.begin(), list.end(), "/tmp/unit-b9");
    const auto b10 = std::find(list.begin(), list.end(), "/tmp/unit-b10");
    ASSERT_NE(b9, list.end());
    ASSERT_NE(b10, list.end());
    EXPECT_EQ(std::next(b9), b10);
    EXPECT_EQ(std::count(list.begin(), list.end(), "/tmp/unit-b9"), 1);
    EXPECT_TRUE(
        std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return NaturalLess(a, b); }));
}

}  // namespace
}  // namespace korvade
