/*
 * Turns typed values into protocol messages: a constructor gives the Message base the device id
 * and command code, then appends the payload, and Message does the framing. The classes add no
 * data members, so the base part holds the whole command. Values are not checked against the
 * unit's ranges, so callers must pass valid channels, indexes and settings. Where TargetBytes
 * returns 1 or 2 for a code, the channel, or the channel and band, must stay at the front of the
 * payload, because those bytes decide whether two frames set the same thing.
 */
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "protocol/CommandCodes.h"
#include "protocol/Message.h"

namespace korvade {

// The commands the editor sends. Each constructor takes the device id first and appends the
// payload in wire order; 16-bit values go low byte first, names byte for byte.

// Generic command with zero, one, two or four payload bytes.
class PlainCommand : public Message {
public:
    // The number of arguments selects the payload length; there is no form for three bytes.
    PlainCommand(std::uint8_t id, std::uint8_t code) : Message(id, code) {}
    PlainCommand(std::uint8_t id, std::uint8_t code, std::uint8_t b0) : Message(id, code) { AppendByte(b0); }
    PlainCommand(std::uint8_t id, std::uint8_t code, std::uint8_t b0, std::uint8_t b1) : Message(id, code) {
        AppendByte(b0);
        AppendByte(b1);
    }
    PlainCommand(std::uint8_t id, std::uint8_t code, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
        : Message(id, code) {
        // The bytes go out in argument order, as an IPv4 address needs with its first octet first.
        AppendBytes(std::array<std::uint8_t, 4>{b0, b1, b2, b3});
    }
};

class McuResetCommand : public Message {
public:
    // No reply is awaited for the restart, so a restore sends it last and then schedules the
    // disconnect.
    explicit McuResetCommand(std::uint8_t id) : Message(id, cmd::McuReset) {}
};

class DelayUnitCommand : public Message {
public:
    DelayUnitCommand(std::uint8_t id, std::uint8_t unit) : Message(id, cmd::DelayUnit) { AppendByte(unit); }
};

class ReadEepromCommand : public Message {
public:
    // The count is a single byte, so one read covers at most 255 bytes. The backup's header read,
    // address 0 and count 34, has the payload 00 00 22.
    ReadEepromCommand(std::uint8_t id, std::uint16_t address, std::uint8_t count) : Message(id, cmd::ReadEeprom) {
        AppendWord(address);
        AppendByte(count);
    }
};

class WriteEepromCommand : public Message {
public:
    // Copies exactly `count` bytes of `data` (fewer if `data` is shorter).
    WriteEepromCommand(std::uint8_t id, std::uint16_t address, std::uint8_t count, std::span<const std::uint8_t> data);
};

class DownloadCommand : public Message {
public:
    // The length of `data` is not sent as a field or checked here; SendRestoreBlock passes 50
    // bytes for blocks 0 to 7 and 19 for block 8. The slot index counts from 0.
    DownloadCommand(std::uint8_t id, std::uint8_t block, std::uint8_t slotIndex, std::span<const std::uint8_t> data)
        : Message(id, cmd::Download) {
        AppendByte(block);
        AppendByte(slotIndex);
        AppendBytes(data);
    }
};

class PresetNameCommand : public Message {
public:
    // The fixed extent makes the caller supply exactly 14 bytes, so a shorter name must be padded
    // beforehand.
    PresetNameCommand(std::uint8_t id, std::span<const std::uint8_t, 14> name) : Message(id, cmd::PresetName) {
        AppendBytes(name);
    }
};

class UnlockCommand : public Message {
public:
    // A zero byte precedes the code here, whereas LockCommand sends the four code bytes alone.
    UnlockCommand(std::uint8_t id, std::span<const std::uint8_t, 4> code) : Message(id, cmd::PassSubmit) {
        AppendByte(0);
        AppendBytes(code);
    }
};

class LockCommand : public Message {
public:
    // A code shorter than four characters must already be filled up by the caller.
    LockCommand(std::uint8_t id, std::span<const std::uint8_t, 4> code) : Message(id, cmd::SetLock) {
        AppendBytes(code);
    }
};

class CompCommand : public Message {
public:
    // The three word parameters share one type, so swapped arguments compile without complaint;
    // the order is attack, release, threshold.
    CompCommand(std::uint8_t id, std::uint8_t channel, std::uint8_t ratio, std::uint8_t knee, std::uint16_t attack,
                std::uint16_t release, std::uint16_t threshold)
        : Message(id, cmd::Comp) {
        AppendByte(channel);
        AppendByte(ratio);
        AppendByte(knee);
        AppendWord(attack);
        AppendWord(release);
        AppendWord(threshold);
    }
};

class LowPassCommand : public Message {
public:
    LowPassCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t freq, std::uint8_t type)
        : Message(id, cmd::LowPass) {
        AppendByte(channel);
        AppendWord(freq);
        AppendByte(type);
    }
};

class HighPassCommand : public Message {
public:
    HighPassCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t freq, std::uint8_t type)
        : Message(id, cmd::HighPass) {
        AppendByte(channel);
        AppendWord(freq);
        AppendByte(type);
    }
};

class PeqCommand : public Message {
public:
    // Channel and band form the two-byte target, so a change to band 2 does not stand for the same
    // setting as one to band 3 of the same channel.
    PeqCommand(std::uint8_t id, std::uint8_t channel, std::uint8_t band, std::uint16_t gain, std::uint16_t freq,
               std::uint8_t q, std::uint8_t type, bool bypass)
        : Message(id, cmd::Peq) {
        AppendByte(channel);
        AppendByte(band);
        AppendWord(gain);
        AppendWord(freq);
        AppendByte(q);
        AppendByte(type);
        AppendByte(bypass ? 1 : 0);
    }
};

class GainCommand : public Message {
public:
    // The gain follows the channel low byte first: 300 (0x012C) is sent as 2C 01.
    GainCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t gain) : Message(id, cmd::Gain) {
        AppendByte(channel);
        AppendWord(gain);
    }
};

class MuteCommand : public Message {
public:
    MuteCommand(std::uint8_t id, std::uint8_t channel, bool mute) : Message(id, cmd::Mute) {
        AppendByte(channel);
        AppendByte(mute ? 1 : 0);
    }
};

class PolarityCommand : public Message {
public:
    // Any nonzero polarity is sent as 1.
    PolarityCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t polarity) : Message(id, cmd::Polarity) {
        AppendByte(channel);
        AppendByte(polarity != 0 ? 1 : 0);
    }
};

class DelayCommand : public Message {
public:
    DelayCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t delay) : Message(id, cmd::Delay) {
        AppendByte(channel);
        AppendWord(delay);
    }
};

class WorkModeCommand : public Message {
public:
    // The sine index is sent with every test signal, also when the signal is not the sine.
    WorkModeCommand(std::uint8_t id, std::uint8_t testSignal, std::uint8_t sineFreqIndex) : Message(id, cmd::WorkMode) {
        AppendByte(testSignal);
        AppendByte(sineFreqIndex);
    }
};

class MatrixCommand : public Message {
public:
    MatrixCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t matrixMask) : Message(id, cmd::Matrix) {
        AppendByte(channel);
        // Only the low eight bits fit the payload: 0x0103 is sent as 03.
        AppendByte(static_cast<std::uint8_t>(matrixMask & 0xFF));
    }
};

class ChannelNameCommand : public Message {
public:
    // Exactly eight name bytes are required, so padding is up to the caller.
    ChannelNameCommand(std::uint8_t id, std::uint8_t channel, std::span<const std::uint8_t, 8> name)
        : Message(id, cmd::ChannelName) {
        AppendByte(channel);
        AppendBytes(name);
    }
};

class GateCommand : public Message {
public:
    // Hold comes after release and before threshold; as four words of one type, they are told
    // apart only by position.
    GateCommand(std::uint8_t id, std::uint8_t channel, std::uint16_t attack, std::uint16_t release, std::uint16_t hold,
                std::uint16_t threshold)
        : Message(id, cmd::Gate) {
        AppendByte(channel);
        AppendWord(attack);
        AppendWord(release);
        AppendWord(hold);
        AppendWord(threshold);
    }
};

// The discovery request: command 0x16 to device id 1, no payload (10 02 00 01 01 16 10 03 17).
Bytes DiscoveryFrame();

}  // namespace korvade
