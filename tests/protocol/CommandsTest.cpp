/*
 * Pins the wire format in both directions: command builders are turned into frames and compared as
 * hex text with literal ones, and the reply readers are fed hand-made payloads, short ones
 * included, to fix which byte lands in which field. The frames share one layout: 10 02, source,
 * destination, a length that counts the command byte and the payload, those bytes, 10 03, and the
 * XOR of everything before it. Words travel low byte first, so a swapped byte or argument shows up
 * as a different literal.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/HexBytes.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {
namespace {

using test::HexText;

// The exact frame of every command class, device id 1 unless the case says otherwise.
TEST(Commands, GoldenFrames) {
    // Both names are padded with zeros to their full field and the padding is sent: the preset
    // frame's length 0F is the command byte plus 14, the channel frame's 0A is the command byte,
    // the channel and 8.
    const std::array<std::uint8_t, 14> presetName = {'L', 'i', 'v', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::array<std::uint8_t, 8> channelName = {'K', 'i', 'c', 'k', 0, 0, 0, 0};
    const std::array<std::uint8_t, 4> code = {'1', '2', '3', '4'};
    const std::uint8_t header[33] = {};
    const std::uint8_t block[50] = {};
    struct Case {
        std::string name;
        Message cmd;
        const char* frame;
    };
    // Some values are converted on the way: a delay of 29988 is 0x7524 and goes out as 24 75,
    // while the matrix value 0x0105 keeps only 05. Unlock sends a 00 before its four digits and
    // lock sends the digits alone, hence the lengths 06 and 05.
    const Case cases[] = {
        {"gain", GainCommand(1, 1, 79), "10 02 00 01 04 34 01 4F 00 10 03 7E"},
        {"gain word", GainCommand(1, 4, 0x0190), "10 02 00 01 04 34 04 90 01 10 03 A5"},
        {"mute", MuteCommand(1, 5, true), "10 02 00 01 03 35 05 01 10 03 32"},
        {"polarity 2 sent as 1", PolarityCommand(1, 0, 2), "10 02 00 01 03 36 00 01 10 03 34"},
        {"delay", DelayCommand(1, 7, 29988), "10 02 00 01 04 38 07 24 75 10 03 6A"},
        {"matrix low byte", MatrixCommand(1, 4, 0x0105), "10 02 00 01 03 3A 04 05 10 03 38"},
        {"gate", GateCommand(1, 2, 49, 499, 99, 0), "10 02 00 01 0A 3E 02 31 00 F3 01 63 00 00 00 10 03 96"},
        {"comp", CompCommand(1, 4, 15, 12, 0, 2999, 220), "10 02 00 01 0A 30 04 0F 0C 00 00 B7 0B DC 00 10 03 5D"},
        {"high pass", HighPassCommand(1, 5, 170, 10), "10 02 00 01 05 32 05 AA 00 0A 10 03 92"},
        {"low pass", LowPassCommand(1, 6, 300, 8), "10 02 00 01 05 31 06 2C 01 08 10 03 17"},
        {"peq", PeqCommand(1, 4, 6, 240, 270, 100, 6, true), "10 02 00 01 0A 33 04 06 F0 00 0E 01 64 06 01 10 03 A7"},
        {"channel name", ChannelNameCommand(1, 3, channelName), "10 02 00 01 0A 3D 03 4B 69 63 6B 00 00 00 00 10 03 1E"},
        {"preset name", PresetNameCommand(1, presetName),
         "10 02 00 01 0F 26 4C 69 76 65 00 00 00 00 00 00 00 00 00 00 10 03 1F"},
        {"pass submit", UnlockCommand(1, code), "10 02 00 01 06 2D 00 31 32 33 34 10 03 2F"},
        {"set lock", LockCommand(1, code), "10 02 00 01 05 2F 31 32 33 34 10 03 2E"},
        {"work mode", WorkModeCommand(1, 3, 30), "10 02 00 01 03 39 03 1E 10 03 27"},
        {"delay unit", DelayUnitCommand(1, 2), "10 02 00 01 02 15 02 10 03 15"},
        {"read eeprom", ReadEepromCommand(1, 0, 34), "10 02 00 01 04 19 00 00 22 10 03 3F"},
        {"mcu reset", McuResetCommand(1), "10 02 00 01 01 04 10 03 05"},
        {"recall slot", PlainCommand(1, cmd::Recall, 5), "10 02 00 01 02 20 05 10 03 27"},
        {"copy", PlainCommand(1, cmd::CopyChannel, 0, 1), "10 02 00 01 03 2A 00 01 10 03 28"},
        {"ip address to 253", PlainCommand(kIpSetupDeviceId, cmd::SetIpAddress, 192, 168, 1, 101),
         "10 02 00 FD 05 B8 C0 A8 01 65 10 03 4D"},
        {"new id 7 addressed to 7", PlainCommand(7, cmd::SetDeviceId, 7), "10 02 00 07 02 BB 07 10 03 B8"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexText(c.cmd.BuildFrame()), c.frame) << c.name;

    // The payload leaves out the command byte. An EEPROM write puts three bytes before its 33 data
    // bytes, a download two before its 19; only the sizes are compared here.
    EXPECT_EQ(WriteEepromCommand(1, 1, 33, header).payload.size(), 3u + 33u);
    EXPECT_EQ(DownloadCommand(1, 8, 4, std::span(block).first(19)).payload.size(), 2u + 19u);
    EXPECT_EQ(HexText(DiscoveryFrame()), "10 02 00 01 01 16 10 03 17");
}

TEST(Replies, LevelTriplesAndLimiterBits) {
    // Eight levels of three bytes and one limiter byte make 25; a payload of 24 is refused below.
    Bytes payload(25, 0);
    payload[0] = 0, payload[1] = 8, payload[2] = 0;           // InA: 2^27
    payload[3] = 255, payload[4] = 255, payload[5] = 255;     // InB: no reading
    payload[6] = 255, payload[7] = 255, payload[8] = 254;     // InC: FF FF FE is a reading
    payload[21] = 0x12, payload[22] = 0x34, payload[23] = 0x56;  // Out4
    payload[24] = 0x09;
    auto levels = ReadLevels(payload);
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->level[0], 1u << 27);
    // Three bytes of FF mean no reading and become 0, not the highest level.
    EXPECT_EQ(levels->level[1], 0u);
    EXPECT_EQ(levels->level[2], 0xFFFFFE00u);
    // The second byte is the highest, then the first, then the third, and the low eight bits stay
    // 0: 12 34 56 gives 0x34125600.
    EXPECT_EQ(levels->level[7], 0x34125600u);
    EXPECT_EQ(levels->limiterBits, 0x09);
    EXPECT_FALSE(ReadLevels(Bytes(24, 0)));
}

TEST(Replies, ShortPayloadsReadAsDefined) {
    // The lock flag is byte 5, so a payload of five bytes ends before it and reads as unlocked.
    EXPECT_FALSE(ReadUnitStatus(Bytes(5, 1)).locked);
    UnitStatus status = ReadUnitStatus(Bytes{0, 0, 0, 0, 0, 1, 2});
    EXPECT_TRUE(status.locked);
    EXPECT_EQ(status.sourceSwitch, 2);
    // A first byte of 1 gives no result; with 0 the second byte is the result.
    EXPECT_FALSE(ReadUnlockResult(Bytes{1, 1}));
    EXPECT_EQ(ReadUnlockResult(Bytes{0, 3}), 3);
    EXPECT_FALSE(ReadSlotName(Bytes{}));
    auto name = ReadSlotName(Bytes{4, 'A', 0, 'B'});
    ASSERT_TRUE(name);
    EXPECT_EQ(name->index, 4);
    // The zero between the letters becomes a space, and a short name is filled up with spaces.
    EXPECT_EQ(std::string(name->name.begin(), name->name.end()), "A B           ");
    Bytes flags(30, 0);
    // 255 sets a flag and 254 does not, so this is no plain nonzero test.
    flags[2] = 255;
    flags[16] = 254;
    auto slotFlags = ReadSlotFlags(flags);
    EXPECT_EQ(slotFlags[2], 1);
    EXPECT_EQ(slotFlags[16], 0);
    EXPECT_EQ(ReadSlotFlags(Bytes{255})[0], 1);
}

}  // namespace
}  // namespace korvade
