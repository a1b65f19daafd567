#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/PresetRecord.h"
#include "protocol/CommandCodes.h"

namespace korvade {

inline constexpr std::size_t kBlockSize = 50;
inline constexpr int kBlocks = 9;
inline constexpr int kLastBlock = 8;

// Holds the current preset record, the slot flags and the buffers for reading presets from the
// unit. Created once with the factory-default record; the record never moves.
class UnitState {
public:
    // A user slot's image as kept during a whole-unit upload: the slot number, then 430 bytes.
    struct SlotImage {
        std::uint8_t slot = 0;
        std::array<std::uint8_t, rec::kSize> image{};
    };

    UnitState() : record(DefaultRecord()) {}

    PresetRecord record;
    std::array<std::uint8_t, kUserSlots> slotFlags{};
    std::array<std::uint8_t, 44> uploadHeader{};
    std::array<std::uint8_t, kBlockSize * kBlocks> blockBuffer{};
    std::array<SlotImage, kUserSlots> slotImages{};

    // Reading; an input index passed to an output-only reading yields 0, and vice versa.
    std::span<const std::uint8_t, rec::kNameSize> GetName(int channel) const { return record.Name(channel); }
    std::uint16_t GetSource(int channel) const { return IsInput(channel) ? record.Source(channel) : 0; }
    GateSettings GetGate(int channel) const { return IsInput(channel) ? record.Gate(channel) : GateSettings{}; }
    std::uint16_t GetGain(int channel) const { return record.Gain(channel); }
    bool GetPolarity(int channel) const { return record.Polarity(channel) != 0; }
    bool GetMute(int channel) const { return record.Mute(channel); }
    std::uint16_t GetLinkMask(int channel) const { return record.LinkMask(channel); }
    std::uint16_t GetMatrix(int channel) const { return IsOutput(channel) ? record.MatrixMask(channel) : 0; }
    Crossover GetCrossover(int channel) const { return IsOutput(channel) ? record.GetCrossover(channel) : Crossover{}; }
    PeqBand GetBand(int channel, int band) const { return IsOutput(channel) ? record.Band(channel, band) : PeqBand{}; }
    bool GetBandBypass(int channel, int band) const {
        return IsOutput(channel) && band >= 0 && band < kBands && ((record.PeqBypassMask(channel) >> band) & 1);
    }
    CompSettings GetComp(int channel) const { return IsOutput(channel) ? record.Comp(channel) : CompSettings{}; }
    std::uint16_t GetDelay(int channel) const { return IsOutput(channel) ? record.Delay(channel) : 0; }
    std::uint16_t GetEqBypassMask(int channel) const {
        return IsOutput(channel) ? record.Word(rec::EqBypassMask) : 0;
    }
    std::uint16_t GetDelayUnit() const { return record.DelayUnit(); }
    std::uint16_t GetTestSignal() const { return record.TestSignal(); }
    std::uint16_t GetSineFreqIndex() const { return record.SineFreqIndex(); }
    std::uint16_t GetMemoryMode() const { return record.MemoryMode(); }

    // Stores one received block of the current preset (block number, then data). From block 8 on,
    // the whole image is taken over into the record (bytes 2..429; bytes 0 and 1 stay).
    // Returns true when the take-over happened. A reply that names a block beyond 8 or carries more
    // than 50 data bytes is cut to the buffer; nothing outside it changes.
    bool StoreBlock(std::span<const std::uint8_t> reply);

    // As StoreBlock, but after block 8 the first 430 bytes of the buffer go unchanged into the image
    // of user slot `slot` (1..30), whose number byte is set to `slot`. Returns true then.
    bool StoreSlotBlock(int slot, std::span<const std::uint8_t> reply);

private:
    // Copies the block into blockBuffer; returns its block number, or -1 for an empty reply.
    int CopyBlock(std::span<const std::uint8_t> reply);
};

}  // namespace korvade
