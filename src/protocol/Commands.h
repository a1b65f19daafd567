#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "protocol/CommandCodes.h"
#include "protocol/LCmd.h"

namespace korvade {

// The commands the editor sends. Each constructor takes the device id first and appends the
// payload in wire order; 16-bit values go low byte first, names byte for byte.

// Generic command with zero, one, two or four payload bytes.
class CM_MCS_CMD : public LCmd {
public:
    CM_MCS_CMD(std::uint8_t id, std::uint8_t code) : LCmd(id, code) {}
    CM_MCS_CMD(std::uint8_t id, std::uint8_t code, std::uint8_t b0) : LCmd(id, code) { AppendByte(b0); }
    CM_MCS_CMD(std::uint8_t id, std::uint8_t code, std::uint8_t b0, std::uint8_t b1) : LCmd(id, code) {
        AppendByte(b0);
        AppendByte(b1);
    }
    CM_MCS_CMD(std::uint8_t id, std::uint8_t code, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
        : LCmd(id, code) {
        AppendBytes(std::array<std::uint8_t, 4>{b0, b1, b2, b3});
    }
};

class CM_MCS_MCU_RESET : public LCmd {
public:
    explicit CM_MCS_MCU_RESET(std::uint8_t id) : LCmd(id, cmd::McuReset) {}
};

class CM_MCS_DELAYUNIT : public LCmd {
public:
    CM_MCS_DELAYUNIT(std::uint8_t id, std::uint8_t unit) : LCmd(id, cmd::DelayUnit) { AppendByte(unit); }
};

class CM_MCS_READ_EEPROM : public LCmd {
public:
    CM_MCS_READ_EEPROM(std::uint8_t id, std::uint16_t address, std::uint8_t count) : LCmd(id, cmd::ReadEeprom) {
        AppendWord(address);
        AppendByte(count);
    }
};

class CM_MCS_WRITE_EEPROM : public LCmd {
public:
    // Copies exactly `count` bytes of `data` (fewer if `data` is shorter).
    CM_MCS_WRITE_EEPROM(std::uint8_t id, std::uint16_t address, std::uint8_t count, std::span<const std::uint8_t> data);
};

class CM_MCS_DOWNLOAD : public LCmd {
public:
    CM_MCS_DOWNLOAD(std::uint8_t id, std::uint8_t block, std::uint8_t slotIndex, std::span<const std::uint8_t> data)
        : LCmd(id, cmd::Download) {
        AppendByte(block);
        AppendByte(slotIndex);
        AppendBytes(data);
    }
};

class CM_MCS_PRESETNAME : public LCmd {
public:
    CM_MCS_PRESETNAME(std::uint8_t id, std::span<const std::uint8_t, 14> name) : LCmd(id, cmd::PresetName) {
        AppendBytes(name);
    }
};

class CM_MCS_PASS_SUBMIT : public LCmd {
public:
    CM_MCS_PASS_SUBMIT(std::uint8_t id, std::span<const std::uint8_t, 4> code) : LCmd(id, cmd::PassSubmit) {
        AppendByte(0);
        AppendBytes(code);
    }
};

class CM_MCS_SET_LOCK : public LCmd {
public:
    CM_MCS_SET_LOCK(std::uint8_t id, std::span<const std::uint8_t, 4> code) : LCmd(id, cmd::SetLock) {
        AppendBytes(code);
    }
};

class CM_MCS_COMP : public LCmd {
public:
    CM_MCS_COMP(std::uint8_t id, std::uint8_t channel, std::uint8_t ratio, std::uint8_t knee, std::uint16_t attack,
                std::uint16_t release, std::uint16_t threshold)
        : LCmd(id, cmd::Comp) {
        AppendByte(channel);
        AppendByte(ratio);
        AppendByte(knee);
        AppendWord(attack);
        AppendWord(release);
        AppendWord(threshold);
    }
};

class CM_MCS_LOW_PASS : public LCmd {
public:
    CM_MCS_LOW_PASS(std::uint8_t id, std::uint8_t channel, std::uint16_t freq, std::uint8_t type)
        : LCmd(id, cmd::LowPass) {
        AppendByte(channel);
        AppendWord(freq);
        AppendByte(type);
    }
};

class CM_MCS_HIGH_PASS : public LCmd {
public:
    CM_MCS_HIGH_PASS(std::uint8_t id, std::uint8_t channel, std::uint16_t freq, std::uint8_t type)
        : LCmd(id, cmd::HighPass) {
        AppendByte(channel);
        AppendWord(freq);
        AppendByte(type);
    }
};

class CM_MCS_PEQ : public LCmd {
public:
    CM_MCS_PEQ(std::uint8_t id, std::uint8_t channel, std::uint8_t band, std::uint16_t gain, std::uint16_t freq,
               std::uint8_t q, std::uint8_t type, bool bypass)
        : LCmd(id, cmd::Peq) {
        AppendByte(channel);
        AppendByte(band);
        AppendWord(gain);
        AppendWord(freq);
        AppendByte(q);
        AppendByte(type);
        AppendByte(bypass ? 1 : 0);
    }
};

class CM_MCS_GAIN : public LCmd {
public:
    CM_MCS_GAIN(std::uint8_t id, std::uint8_t channel, std::uint16_t gain) : LCmd(id, cmd::Gain) {
        AppendByte(channel);
        AppendWord(gain);
    }
};

class CM_MCS_MUTE : public LCmd {
public:
    CM_MCS_MUTE(std::uint8_t id, std::uint8_t channel, bool mute) : LCmd(id, cmd::Mute) {
        AppendByte(channel);
        AppendByte(mute ? 1 : 0);
    }
};

class CM_MCS_POLARITY : public LCmd {
public:
    // Any nonzero polarity is sent as 1.
    CM_MCS_POLARITY(std::uint8_t id, std::uint8_t channel, std::uint16_t polarity) : LCmd(id, cmd::Polarity) {
        AppendByte(channel);
        AppendByte(polarity != 0 ? 1 : 0);
    }
};

class CM_MCS_DELAY : public LCmd {
public:
    CM_MCS_DELAY(std::uint8_t id, std::uint8_t channel, std::uint16_t delay) : LCmd(id, cmd::Delay) {
        AppendByte(channel);
        AppendWord(delay);
    }
};

class CM_MCS_WORK_MODE : public LCmd {
public:
    CM_MCS_WORK_MODE(std::uint8_t id, std::uint8_t testSignal, std::uint8_t sineFreqIndex) : LCmd(id, cmd::WorkMode) {
        AppendByte(testSignal);
        AppendByte(sineFreqIndex);
    }
};

class CM_MCS_MATRIX : public LCmd {
public:
    CM_MCS_MATRIX(std::uint8_t id, std::uint8_t channel, std::uint16_t matrixMask) : LCmd(id, cmd::Matrix) {
        AppendByte(channel);
        AppendByte(static_cast<std::uint8_t>(matrixMask & 0xFF));
    }
};

class CM_MCS_CHANNEL_NAME : public LCmd {
public:
    CM_MCS_CHANNEL_NAME(std::uint8_t id, std::uint8_t channel, std::span<const std::uint8_t, 8> name)
        : LCmd(id, cmd::ChannelName) {
        AppendByte(channel);
        AppendBytes(name);
    }
};

class CM_MCS_GATE : public LCmd {
public:
    CM_MCS_GATE(std::uint8_t id, std::uint8_t channel, std::uint16_t attack, std::uint16_t release, std::uint16_t hold,
                std::uint16_t threshold)
        : LCmd(id, cmd::Gate) {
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
