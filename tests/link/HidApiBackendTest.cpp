/*
 * Checks three independent parts of the HID layer: the parser that finds the longest output report
 * in a report descriptor, the hidapi backend that opens and enumerates devices, and the id check
 * that picks out units. The parser and the id check work on plain values, while the backend calls
 * the real library and so must pass on a machine with no unit attached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LinkTestSupport.h"
#include "common/ScratchDir.h"
#include "link/HidApiBackend.h"

namespace korvade {
namespace {

using test::Hex;

// A `length` of nullopt means the parser must return no layout at all; `numbered` is not compared
// then.
struct DescriptorCase {
    const char* name;
    Bytes descriptor;
    std::optional<std::size_t> length;
    bool numbered;
};

// The length counts the report id byte even where reports are not numbered, so 64 bytes of data
// give 65.
TEST(HidReportDescriptor, GivesTheLongestOutputReportWithItsIdByte) {
    const std::vector<DescriptorCase> cases = {
        {"vendor page, 64 bytes each way",
         Hex("06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02 95 40 09 01 91 02 C0 "), 65, false},
        {"numbered reports: the longest counts",
         Hex("06 00 FF 09 01 A1 01 75 08 85 01 95 20 09 01 91 02 85 02 95 10 09 01 91 02 C0 "), 33, true},
        {"several output items add up", Hex("75 08 95 10 91 02 75 01 95 08 91 02 95 04 91 03 "), 19, false},
        {"push and pop restore the globals", Hex("75 08 95 04 A4 75 10 95 02 91 02 B4 91 02 "), 9, false},
        {"long items are skipped", Hex("FE 02 00 AA BB 75 08 95 08 91 02 "), 9, false},
        {"input only", Hex("75 08 95 40 81 02 "), std::nullopt, false},
        {"cut off inside an item", Hex("75 08 95 "), std::nullopt, false},
        {"pop without push", Hex("B4 "), std::nullopt, false},
        {"empty", {}, std::nullopt, false},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = ParseReportDescriptor(c.descriptor);
        ASSERT_EQ(layout.has_value(), c.length.has_value());
        if (!layout) continue;
        EXPECT_EQ(layout->outputReportLength, *c.length);
        EXPECT_EQ(layout->numberedReports, c.numbered);
    }
}

// Test machines have no unit plugged in: the backend still comes up and opens nothing that is no
// hidraw node (a missing path, a plain file, another character device), without crashing.
TEST(HidApiBackend, RefusesPathsThatAreNoHidDevice) {
    test::EnsureQtApp();
    HidApiBackend backend;
    EXPECT_TRUE(backend.Available());
    test::ScratchDir dir;
    // The file is named like a hidraw node, so a backend that judged by name alone would fail
    // here.
    const std::string plainFile = dir.Write("hidraw0", std::string("not a device"));
    for (const std::string& path : {std::string("/dev/korvade-no-such-hidraw"), plainFile, std::string("/dev/null")})
        EXPECT_EQ(backend.Open(path), nullptr) << path;
}

// hidapi is shared: a backend that goes must leave it working for one that stays.
TEST(HidApiBackend, SecondBackendOutlivesTheFirst) {
    test::EnsureQtApp();
    auto first = std::make_unique<HidApiBackend>();
    HidApiBackend second;
    // The machine may have other HID devices, so the count is compared with itself later and not
    // with a fixed number.
    const std::size_t found = second.Enumerate().size();
    first.reset();
    EXPECT_TRUE(second.Available());
    EXPECT_EQ(second.Enumerate().size(), found);
}

// Both ids must match; the refused devices are each off by one in a single id.
TEST(HidDevices, OnlyTheUnitsIdsCount) {
    EXPECT_TRUE(IsUnitDevice({"a", 0x0168, 0x0821}));
    EXPECT_FALSE(IsUnitDevice({"b", 0x0169, 0x0821}));
    EXPECT_FALSE(IsUnitDevice({"c", 0x0168, 0x0822}));
}

}  // namespace
}  // namespace korvade
