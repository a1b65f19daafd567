// Telling the unit's protocol from stray data: well-formed frames and discovery answers.
#include <gtest/gtest.h>

#include <string>

#include "common/HexBytes.h"
#include "protocol/DiscoveryAnswer.h"
#include "protocol/Message.h"

namespace korvade {
namespace {

using test::Hex;
using namespace std::string_view_literals;

// Builds a datagram from text without the terminator a C string would carry; closingZero adds
// exactly one, so both forms of a text answer can be written.
Bytes Text(std::string_view text, bool closingZero = false) {
    Bytes bytes(text.begin(), text.end());
    if (closingZero) bytes.push_back(0);
    return bytes;
}

TEST(WellFormedFrame, NeedsMarkersMatchingLengthAndChecksum) {
    struct Case {
        const char* name;
        const char* bytes;
        bool wellFormed;
    };
    // The wrong-length, broken-trailer and no-start cases carry a checksum that fits their bytes,
    // so the named field alone gets them refused: in the length case 10^02^01^00^02^01^10^03 is
    // 03. The payload holding markers passes because its length 5 plus 8 framing bytes is its
    // size, 13; a 10 03 inside the payload does not end the frame.
    const Case cases[] = {
        {"ack from unit 1", "10 02 01 00 01 01 10 03 00", true},
        {"request with payload", "10 02 00 01 02 21 05 10 03 26", true},
        {"payload holding markers", "10 02 00 03 05 26 10 03 10 02 10 03 20", true},
        {"checksum off by one bit", "10 02 01 00 01 01 10 03 01", false},
        {"length byte one too long", "10 02 01 00 02 01 10 03 03", false},
        {"length byte 0", "10 02 01 00 00 10 03 12", false},
        {"broken trailer", "10 02 00 01 02 21 05 10 04 21", false},
        {"no start", "11 02 01 00 01 01 10 03 01", false},
        {"one byte", "10", false},
        {"empty", "", false},
        {"frame and a byte more", "10 02 01 00 01 01 10 03 00 00", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWellFormedFrame(Hex(c.bytes)), c.wellFormed) << c.name;
}

TEST(DiscoveryAnswer, OnlyWellFormedAnswersCount) {
    struct Case {
        const char* name;
        Bytes datagram;
        bool answer;
    };
    // A well-formed frame with command 16 counts whichever way it is addressed, with or without an
    // address in its payload. A text counts when it has the right prefix, an id of at most three
    // digits and a complete IPv4 address at its end, followed by no more than one zero. The
    // two-zeros case needs the sv literal, since a plain C string would end at the embedded zero.
    const Case cases[] = {
        {"one byte", Hex("00"), false},
        {"empty", Bytes{}, false},
        {"garbage", Hex("a5 5a 00 ff 33 10 02 07"), false},
        {"discovery frame, bad checksum", Hex("10 02 01 00 01 16 10 03 07"), false},
        {"good frame of another command", Hex("10 02 01 00 01 01 10 03 00"), false},
        {"our own request", Hex("10 02 00 01 01 16 10 03 17"), true},
        {"discovery frame with the address", Hex("10 02 01 00 05 16 7f 00 00 01 10 03 6d"), true},
        {"text answer", Text("KORVADE V010 1.00 ID 1 IP 127.0.0.1"), true},
        {"text answer with its zero", Text("KORVADE V010 1.00 ID 250 IP 192.168.2.1", true), true},
        {"another maker's text", Text("SOMEBOX ID 1 IP 10.0.0.1"), false},
        {"our own question", Text("Discovery: Who is out there?", true), false},
        {"octet above 255", Text("KORVADE ID 1 IP 10.0.0.256"), false},
        {"three octets", Text("KORVADE ID 1 IP 10.0.1"), false},
        {"four-digit id", Text("KORVADE ID 0001 IP 10.0.0.1"), false},
        {"no id", Text("KORVADE IP 10.0.0.1"), false},
        {"trailing text", Text("KORVADE ID 1 IP 10.0.0.1 and more"), false},
        {"two zeros", Text("KORVADE ID 1 IP 10.0.0.1\0"sv, true), false},
        {"control character", Text("KORVADE\tV010 ID 1 IP 10.0.0.1"), false},
        {"prefix only", Text("KORVADE"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDiscoveryAnswer(c.datagram), c.answer) << c.name;
}

}  // namespace
}  // namespace korvade
