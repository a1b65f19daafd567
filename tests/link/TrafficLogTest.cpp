/*
 * Checks the text lines that record link traffic and the log that hands them to its sinks.
 * TrafficLine turns a prefix and some frame bytes into a line of hex and masks the code in lock
 * and unlock frames, along with the checksum. It is told where in the frame the bytes begin,
 * because some lines leave out the first byte. TrafficLog then passes each finished line to the
 * sinks subscribed at that moment.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/TrafficLog.h"

namespace korvade {
namespace {

using test::Hex;

struct LineCase {
    const char* name;
    std::string_view prefix;
    Bytes bytes;
    // Index within the whole frame of the first entry in `bytes`. With 1 the leading 0x10 is left
    // out, and the masked positions move along by one.
    std::size_t frameOffset;
    std::string line;
};

TEST(TrafficLine, FormatsAndHidesLockCodes) {
    // The command is byte 5 and the code follows it in bytes 6 to 9. In the unlock frame below, a
    // kind byte comes between them, so the code is in bytes 7 to 10 and the kind stays readable.
    const Bytes lock = Hex("10 02 00 01 05 2F 41 42 43 44 10 03 2E");  // 2F "ABCD"
    const Bytes unlock = Hex("10 02 00 01 06 2D 00 57 58 59 5A 10 03 27");  // 2D 00 "WXYZ"
    const std::vector<LineCase> cases = {
        {"poll", trafficprefix::SerialWrite, Hex("10 02 00 01 01 12 10 03 13 "), 0,
         "COM W 10 02 00 01 01 12 10 03 13 "},
        {"nothing after the prefix", trafficprefix::NetRead, {}, 0, "NET R "},
        {"lock code and its checksum", trafficprefix::SerialWrite, lock, 0,
         "COM W 10 02 00 01 05 2F ** ** ** ** 10 03 ** "},
        {"unlock code keeps the lock kind", trafficprefix::UsbWrite, unlock, 0,
         "USB W 00  10 02 00 01 06 2D 00 ** ** ** ** 10 03 ** "},
        {"a lock frame read from the unit", trafficprefix::SerialRead, Hex("10 02 01 00 05 2F 41 42 43 44 10 03 2E "), 0,
         "COM R 10 02 01 00 05 2F ** ** ** ** 10 03 ** "},
        {"an unlock frame read from the unit", "USB R 00  ", Hex("10 02 01 00 06 2D 00 57 58 59 5A 10 03 27 "), 0,
         "USB R 00  10 02 01 00 06 2D 00 ** ** ** ** 10 03 ** "},
        {"repeated unlock frame from byte 1", trafficprefix::NetRepeat, Bytes(unlock.begin() + 1, unlock.end()), 1,
         "NET RW 02 00 01 06 2D 00 ** ** ** ** 10 03 ** "},
        {"lock code shown from byte 1", trafficprefix::NetWrite, Bytes(lock.begin() + 1, lock.end() - 1), 1,
         "NET W 02 00 01 05 2F ** ** ** ** 10 03 "},
        {"cut inside the code", trafficprefix::NetRead, Bytes(unlock.begin(), unlock.begin() + 9), 0,
         "NET R 10 02 00 01 06 2D 00 ** ** "},
        {"other commands show every byte", trafficprefix::SerialRead, Hex("10 02 01 00 03 34 2F 2D 10 03 0C "), 0,
         "COM R 10 02 01 00 03 34 2F 2D 10 03 0C "},
    };
    // The cut case holds bytes 0 to 8 of the unlock frame, so only code bytes 7 and 8 are there
    // and two masks appear. In the last case 2F and 2D are payload behind command 34, so nothing
    // is hidden: the command's position decides, not its value somewhere in the frame.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrafficLine(c.prefix, c.bytes, c.frameOffset), c.line);
    }
}

TEST(TrafficLine, NoLineEverCarriesTheCodeBytes) {
    const Bytes unlock = Hex("10 02 00 01 06 2D 00 A1 B2 C3 D4 10 03 2F");
    // Offset 5 is the last one at which the command byte is still among the bytes given. The four
    // code values occur nowhere else in the frame, so finding one in the line means it leaked.
    for (std::size_t offset = 0; offset <= 5; ++offset) {
        const std::string line = TrafficLine("X ", std::span(unlock).subspan(offset), offset);
        for (const char* secret : {"A1", "B2", "C3", "D4"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// The checksum is the XOR of the code with known bytes: two frames that differ only in their code
// must give the same line, however much of the frame a line shows.
TEST(TrafficLine, LinesOfTwoCodesCannotBeToldApart) {
    const struct {
        const char* name;
        Bytes first, second;
    } pairs[] = {
        {"lock", Hex("10 02 00 01 05 2F 41 42 43 44 10 03 2E"), Hex("10 02 00 01 05 2F 31 32 00 00 10 03 29")},
        {"unlock", Hex("10 02 00 01 06 2D 00 57 58 59 5A 10 03 27"), Hex("10 02 00 01 06 2D 00 30 30 30 30 10 03 2B")},
    };
    // The two lock codes XOR to 04 and 03, which is why their checksums are 2E and 29. A line
    // showing the checksum would give that difference away even with the code masked.
    for (const auto& p : pairs) {
        for (std::size_t offset = 0; offset <= 1; ++offset) {
            SCOPED_TRACE(std::string(p.name) + " from byte " + std::to_string(offset));
            const std::string a = TrafficLine("X ", std::span(p.first).subspan(offset), offset);
            const std::string b = TrafficLine("X ", std::span(p.second).subspan(offset), offset);
            EXPECT_EQ(a, b);
        }
    }
}

TEST(TrafficLine, UsbReadPrefixCarriesTheReportId) {
    EXPECT_EQ(UsbReadPrefix(0), "USB R 00  ");
    EXPECT_EQ(UsbReadPrefix(0xAB), "USB R AB  ");
}

TEST(TrafficLine, ShowsAtMostOneFrame) {
    // Byte 4 counts the command and its data, and 8 more bytes surround them: 3 + 8 = 11 of the 13
    // given. The second frame also asks for 11 but has 6, so 6 are shown; a lone byte has no
    // length byte and counts as itself.
    EXPECT_EQ(FrameLengthShown(Hex("10 02 01 00 03 34 01 02 10 03 00 FF FF ")), 11u);
    EXPECT_EQ(FrameLengthShown(Hex("10 02 01 00 03 34 ")), 6u);
    EXPECT_EQ(FrameLengthShown(Hex("06 ")), 1u);
}

TEST(TrafficLog, HandsLinesToEverySinkUntilUnsubscribed) {
    TrafficLog log;
    std::vector<std::string> window;
    std::vector<std::string> file;
    const int w = log.Subscribe([&](const std::string& line) { window.push_back(line); });
    // The handle is dropped on purpose: this sink stays subscribed and shows that removing the
    // other one leaves it alone.
    log.Subscribe([&](const std::string& line) { file.push_back(line); });
    // The writer is taken before the change of sinks, yet its second line reaches only the sink
    // that is left.
    auto write = log.Writer();
    write("COM W 10 ");
    log.Unsubscribe(w);
    write("COM R 10 ");
    EXPECT_EQ(window, std::vector<std::string>{"COM W 10 "});
    EXPECT_EQ(file, (std::vector<std::string>{"COM W 10 ", "COM R 10 "}));
}

TEST(TrafficLog, SinkMayUnsubscribeItselfWhileLinesAreHandedOut) {
    TrafficLog log;
    int handle = 0;
    int calls = 0;
    // The sink captures `handle` by reference because the value is known only after Subscribe
    // returns, before the first line is added. It removes itself during "a", so "b" finds no sink.
    handle = log.Subscribe([&](const std::string&) {
        ++calls;
        log.Unsubscribe(handle);
    });
    log.Add("a");
    log.Add("b");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(log.HasSinks());
}

}  // namespace
}  // namespace korvade
