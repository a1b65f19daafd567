#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvade {

// Byte offsets of the 430-byte preset record. Every offset is part of the format shared by the
// unit's memory, the preset files and the backup files; 16-bit fields are little-endian.
namespace rec {
inline constexpr std::size_t kSize = 430;
inline constexpr std::size_t SlotMark = 0;
inline constexpr std::size_t PresetName = 2;
inline constexpr std::size_t kPresetNameSize = 14;
inline constexpr std::size_t Inputs = 16;
inline constexpr std::size_t kInputSize = 24;
inline constexpr std::size_t Outputs = 112;
inline constexpr std::size_t kOutputSize = 74;
inline constexpr std::size_t InputMuteMask = 408;
inline constexpr std::size_t OutputMuteMask = 410;
inline constexpr std::size_t PeqBypassMask = 412;  // one word per output
inline constexpr std::size_t TestSignal = 420;
inline constexpr std::size_t SineFreqIndex = 422;
inline constexpr std::size_t DelayUnit = 424;
inline constexpr std::size_t MemoryMode = 426;
inline constexpr std::size_t EqBypassMask = 428;

inline constexpr std::size_t kNameSize = 8;

// Inside an InputChannel.
namespace in {
inline constexpr std::size_t Name = 0, Source = 8, Gate = 10, Gain = 18, Polarity = 20, LinkMask = 22;
}
// Inside GateSettings.
namespace gate {
inline constexpr std::size_t Attack = 0, Release = 2, Hold = 4, Threshold = 6;
}
// Inside an OutputChannel.
namespace out {
inline constexpr std::size_t Name = 0, MatrixMask = 8, HighPassFreq = 10, LowPassFreq = 12, HighPassType = 14,
                             LowPassType = 15, Bands = 16, Comp = 58, Gain = 66, Polarity = 68, Delay = 70,
                             LinkMask = 72;
inline constexpr std::size_t kBandSize = 6;
}  // namespace out
// Inside a PeqBand.
namespace band {
inline constexpr std::size_t Gain = 0, Freq = 2, Q = 4, Type = 5;
}
// Inside CompSettings.
namespace comp {
inline constexpr std::size_t Ratio = 0, Knee = 1, Attack = 2, Release = 4, Threshold = 6;
}

// The preset image carried by preset files: record bytes 2..419.
inline constexpr std::size_t ImageBegin = 2;
inline constexpr std::size_t kImageSize = 418;
}  // namespace rec

inline constexpr int kInputs = 4;
inline constexpr int kOutputs = 4;
inline constexpr int kChannels = 8;
inline constexpr int kBands = 7;

inline bool IsInput(int channel) { return channel >= 0 && channel < kInputs; }
inline bool IsOutput(int channel) { return channel >= kInputs && channel < kChannels; }

struct GateSettings {
    std::uint16_t attack = 0, release = 0, hold = 0, threshold = 0;
    bool operator==(const GateSettings&) const = default;
};

struct CompSettings {
    std::uint8_t ratio = 0, knee = 0;
    std::uint16_t attack = 0, release = 0, threshold = 0;
    bool operator==(const CompSettings&) const = default;
};

struct PeqBand {
    std::uint16_t gain = 0, freq = 0;
    std::uint8_t q = 0, type = 0;
    bool operator==(const PeqBand&) const = default;
};

struct Crossover {
    std::uint16_t highPassFreq = 0, lowPassFreq = 0;
    std::uint8_t highPassType = 0, lowPassType = 0;
    bool operator==(const Crossover&) const = default;
};

// One preset: 430 bytes in the unit's own layout, with typed access that is independent of the
// host's byte order. Channel indices: 0..3 inputs InA..InD, 4..7 outputs Out1..Out4.
class PresetRecord {
public:
    std::array<std::uint8_t, rec::kSize> bytes{};

    std::uint16_t Word(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    void SetWord(std::size_t offset, std::uint16_t value) {
        bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    // Start of a channel's block: an InputChannel for 0..3, an OutputChannel for 4..7.
    static std::size_t ChannelBase(int channel);
    static std::size_t BandBase(int channel, int band) {
        return ChannelBase(channel) + rec::out::Bands + static_cast<std::size_t>(band) * rec::out::kBandSize;
    }

    std::span<std::uint8_t, rec::kPresetNameSize> PresetName() {
        return std::span<std::uint8_t, rec::kPresetNameSize>(bytes.data() + rec::PresetName, rec::kPresetNameSize);
    }
    std::span<const std::uint8_t, rec::kPresetNameSize> PresetName() const {
        return std::span<const std::uint8_t, rec::kPresetNameSize>(bytes.data() + rec::PresetName,
                                                                   rec::kPresetNameSize);
    }
    std::span<std::uint8_t, rec::kNameSize> Name(int channel) {
        return std::span<std::uint8_t, rec::kNameSize>(bytes.data() + ChannelBase(channel), rec::kNameSize);
    }
    std::span<const std::uint8_t, rec::kNameSize> Name(int channel) const {
        return std::span<const std::uint8_t, rec::kNameSize>(bytes.data() + ChannelBase(channel), rec::kNameSize);
    }

    // Fields shared by inputs and outputs.
    std::uint16_t Gain(int channel) const;
    void SetGain(int channel, std::uint16_t code);
    std::uint16_t Polarity(int channel) const;
    void SetPolarity(int channel, std::uint16_t value);
    std::uint16_t LinkMask(int channel) const;
    void SetLinkMask(int channel, std::uint16_t mask);
    bool Mute(int channel) const;
    void SetMute(int channel, bool on);

    // Inputs only.
    std::uint16_t Source(int channel) const;
    void SetSource(int channel, std::uint16_t value);
    GateSettings Gate(int channel) const;
    void SetGate(int channel, const GateSettings& gate);

    // Outputs only.
    std::uint16_t MatrixMask(int channel) const;
    void SetMatrixMask(int channel, std::uint16_t mask);
    Crossover GetCrossover(int channel) const;
    void SetHighPass(int channel, std::uint16_t freq, std::uint8_t type);
    void SetLowPass(int channel, std::uint16_t freq, std::uint8_t type);
    PeqBand Band(int channel, int band) const;
    void SetBand(int channel, int band, const PeqBand& value);
    CompSettings Comp(int channel) const;
    void SetComp(int channel, const CompSettings& comp);
    std::uint16_t Delay(int channel) const;
    void SetDelay(int channel, std::uint16_t code);
    std::uint16_t PeqBypassMask(int channel) const;
    void SetPeqBypassMask(int channel, std::uint16_t mask);
    bool EqBypass(int channel) const;
    void SetEqBypass(int channel, bool on);

    // Unit-wide words.
    std::uint16_t TestSignal() const { return Word(rec::TestSignal); }
    std::uint16_t SineFreqIndex() const { return Word(rec::SineFreqIndex); }
    std::uint16_t DelayUnit() const { return Word(rec::DelayUnit); }
    std::uint16_t MemoryMode() const { return Word(rec::MemoryMode); }

    // The 418-byte preset image (record bytes 2..419).
    std::span<const std::uint8_t, rec::kImageSize> Image() const {
        return std::span<const std::uint8_t, rec::kImageSize>(bytes.data() + rec::ImageBegin, rec::kImageSize);
    }
    void SetImage(std::span<const std::uint8_t, rec::kImageSize> image);

    bool operator==(const PresetRecord&) const = default;
};

// The factory-default record ("Default Preset").
PresetRecord DefaultRecord();

// Channel names for texts: "InA".."InD", "Out1".."Out4".
std::string ChannelLabel(int channel);

// A name field as text: the bytes up to the first NUL.
std::string NameText(std::span<const std::uint8_t> field);

}  // namespace korvade
