/*
 * Gives typed access to the preset record by turning a channel, and for a band also its number,
 * into a byte offset. A channel or band out of range throws std::out_of_range before the array is
 * touched. Mutes and EQ bypass are bits in words shared by the channels of one side, so their
 * setters read the word, change one bit and write it back. Nothing here follows a link mask: a
 * setter changes the given channel alone. DefaultRecord builds its record with these same setters.
 */
#include "model/PresetRecord.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvade {

namespace {
// The same offset is another field on the other side: byte 8 of a block is Source for an input but
// MatrixMask for an output, so a wrong channel must throw before the offset is used.
void RequireInput(int channel) {
    if (!IsInput(channel)) throw std::out_of_range("not an input channel: " + std::to_string(channel));
}
// Input blocks have only 24 bytes, so an output offset would leave them: Delay, at 70, taken from
// InA would hit byte 86, the link mask of InC.
void RequireOutput(int channel) {
    if (!IsOutput(channel)) throw std::out_of_range("not an output channel: " + std::to_string(channel));
}
std::size_t FieldOffset(int channel, std::size_t inputField, std::size_t outputField) {
    return PresetRecord::ChannelBase(channel) + (IsInput(channel) ? inputField : outputField);
}
// The channel's bit in its side's mask, counted from 0 on both sides: InC and Out3 both give 2.
// There is no range check, so callers make theirs before they shift by the result.
int SideBit(int channel) { return IsInput(channel) ? channel : channel - kInputs; }
}  // namespace

// The blocks lie back to back: the inputs end at 16 + 4 * 24 = 112, where the outputs begin, and
// those end at 112 + 4 * 74 = 408, where the mute masks begin.
std::size_t PresetRecord::ChannelBase(int channel) {
    if (IsInput(channel)) return rec::Inputs + static_cast<std::size_t>(channel) * rec::kInputSize;
    if (IsOutput(channel)) return rec::Outputs + static_cast<std::size_t>(channel - kInputs) * rec::kOutputSize;
    throw std::out_of_range("channel out of range: " + std::to_string(channel));
}

std::uint16_t PresetRecord::Gain(int channel) const { return Word(FieldOffset(channel, rec::in::Gain, rec::out::Gain)); }
void PresetRecord::SetGain(int channel, std::uint16_t code) {
    SetWord(FieldOffset(channel, rec::in::Gain, rec::out::Gain), code);
}
std::uint16_t PresetRecord::Polarity(int channel) const {
    return Word(FieldOffset(channel, rec::in::Polarity, rec::out::Polarity));
}
void PresetRecord::SetPolarity(int channel, std::uint16_t value) {
    SetWord(FieldOffset(channel, rec::in::Polarity, rec::out::Polarity), value);
}
std::uint16_t PresetRecord::LinkMask(int channel) const {
    return Word(FieldOffset(channel, rec::in::LinkMask, rec::out::LinkMask));
}
void PresetRecord::SetLinkMask(int channel, std::uint16_t mask) {
    SetWord(FieldOffset(channel, rec::in::LinkMask, rec::out::LinkMask), mask);
}
bool PresetRecord::Mute(int channel) const {
    std::size_t offset = IsInput(channel) ? rec::InputMuteMask : rec::OutputMuteMask;
    ChannelBase(channel);  // range check
    return (Word(offset) >> SideBit(channel)) & 1;
}
void PresetRecord::SetMute(int channel, bool on) {
    // Called for its throw alone; without it channel 8 would count as an output and change bit 4
    // of the output mask.
    ChannelBase(channel);
    std::size_t offset = IsInput(channel) ? rec::InputMuteMask : rec::OutputMuteMask;
    auto bit = static_cast<std::uint16_t>(1u << SideBit(channel));
    SetWord(offset, static_cast<std::uint16_t>(on ? (Word(offset) | bit) : (Word(offset) & ~bit)));
}

std::uint16_t PresetRecord::Source(int channel) const {
    RequireInput(channel);
    return Word(ChannelBase(channel) + rec::in::Source);
}
void PresetRecord::SetSource(int channel, std::uint16_t value) {
    RequireInput(channel);
    SetWord(ChannelBase(channel) + rec::in::Source, value);
}
GateSettings PresetRecord::Gate(int channel) const {
    RequireInput(channel);
    std::size_t g = ChannelBase(channel) + rec::in::Gate;
    // The braces fill GateSettings in its declared order, so these reads must stay in the order
    // attack, release, hold, threshold.
    return {Word(g + rec::gate::Attack), Word(g + rec::gate::Release), Word(g + rec::gate::Hold),
            Word(g + rec::gate::Threshold)};
}
void PresetRecord::SetGate(int channel, const GateSettings& value) {
    RequireInput(channel);
    std::size_t g = ChannelBase(channel) + rec::in::Gate;
    SetWord(g + rec::gate::Attack, value.attack);
    SetWord(g + rec::gate::Release, value.release);
    SetWord(g + rec::gate::Hold, value.hold);
    SetWord(g + rec::gate::Threshold, value.threshold);
}

std::uint16_t PresetRecord::MatrixMask(int channel) const {
    RequireOutput(channel);
    return Word(ChannelBase(channel) + rec::out::MatrixMask);
}
void PresetRecord::SetMatrixMask(int channel, std::uint16_t mask) {
    RequireOutput(channel);
    SetWord(ChannelBase(channel) + rec::out::MatrixMask, mask);
}
Crossover PresetRecord::GetCrossover(int channel) const {
    RequireOutput(channel);
    std::size_t b = ChannelBase(channel);
    return {Word(b + rec::out::HighPassFreq), Word(b + rec::out::LowPassFreq), bytes[b + rec::out::HighPassType],
            bytes[b + rec::out::LowPassType]};
}
void PresetRecord::SetHighPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    std::size_t b = ChannelBase(channel);
    SetWord(b + rec::out::HighPassFreq, freq);
    bytes[b + rec::out::HighPassType] = type;
}
void PresetRecord::SetLowPass(int channel, std::uint16_t freq, std::uint8_t type) {
    RequireOutput(channel);
    std::size_t b = ChannelBase(channel);
    SetWord(b + rec::out::LowPassFreq, freq);
    bytes[b + rec::out::LowPassType] = type;
}
PeqBand PresetRecord::Band(int channel, int band) const {
    RequireOutput(channel);
    // BandBase does not check the band: band 7 would start at 16 + 7 * 6 = 58 in the block, the
    // first byte of the compressor.
    if (band < 0 || band >= kBands) throw std::out_of_range("band out of range");
    std::size_t b = BandBase(channel, band);
    return {Word(b + rec::band::Gain), Word(b + rec::band::Freq), bytes[b + rec::band::Q], bytes[b + rec::band::Type]};
}
void PresetRecord::SetBand(int channel, int band, const PeqBand& value) {
    RequireOutput(channel);
    if (band < 0 || band >= kBands) throw std::out_of_range("band out of range");
    std::size_t b = BandBase(channel, band);
    SetWord(b + rec::band::Gain, value.gain);
    SetWord(b + rec::band::Freq, value.freq);
    bytes[b + rec::band::Q] = value.q;
    bytes[b + rec::band::Type] = value.type;
}
CompSettings PresetRecord::Comp(int channel) const {
    RequireOutput(channel);
    std::size_t c = ChannelBase(channel) + rec::out::Comp;
    return {bytes[c + rec::comp::Ratio], bytes[c + rec::comp::Knee], Word(c + rec::comp::Attack),
            Word(c + rec::comp::Release), Word(c + rec::comp::Threshold)};
}
void PresetRecord::SetComp(int channel, const CompSettings& value) {
    RequireOutput(channel);
    std::size_t c = ChannelBase(channel) + rec::out::Comp;
    bytes[c + rec::comp::Ratio] = value.ratio;
    bytes[c + rec::comp::Knee] = value.knee;
    SetWord(c + rec::comp::Attack, value.attack);
    SetWord(c + rec::comp::Release, value.release);
    SetWord(c + rec::comp::Threshold, value.threshold);
}
std::uint16_t PresetRecord::Delay(int channel) const {
    RequireOutput(channel);
    return Word(ChannelBase(channel) + rec::out::Delay);
}
void PresetRecord::SetDelay(int channel, std::uint16_t code) {
    RequireOutput(channel);
    SetWord(ChannelBase(channel) + rec::out::Delay, code);
}
std::uint16_t PresetRecord::PeqBypassMask(int channel) const {
    RequireOutput(channel);
    // Each output has a word of its own here, with one bit per band: Out3 reads byte 412 + 2 * 2 =
    // 416.
    return Word(rec::PeqBypassMask + 2 * static_cast<std::size_t>(channel - kInputs));
}
void PresetRecord::SetPeqBypassMask(int channel, std::uint16_t mask) {
    RequireOutput(channel);
    SetWord(rec::PeqBypassMask + 2 * static_cast<std::size_t>(channel - kInputs), mask);
}
bool PresetRecord::EqBypass(int channel) const {
    RequireOutput(channel);
    return (Word(rec::EqBypassMask) >> SideBit(channel)) & 1;
}
void PresetRecord::SetEqBypass(int channel, bool on) {
    RequireOutput(channel);
    auto bit = static_cast<std::uint16_t>(1u << SideBit(channel));
    std::uint16_t mask = Word(rec::EqBypassMask);
    SetWord(rec::EqBypassMask, static_cast<std::uint16_t>(on ? (mask | bit) : (mask & ~bit)));
}

void PresetRecord::SetImage(std::span<const std::uint8_t, rec::kImageSize> image) {
    // Fills bytes 2..419, so the mutes and the PEQ bypass masks are replaced with the image, while
    // the slot mark and the words from 420 on, EQ bypass among them, stay.
    std::copy(image.begin(), image.end(), bytes.begin() + rec::ImageBegin);
}

PresetRecord DefaultRecord() {
    // Indices into the frequency scale, not hertz.
    static constexpr std::uint16_t kBandFreqs[kBands] = {31, 71, 118, 161, 200, 240, 270};
    // Starts as all zeros; fields not set below, such as polarity, delay and the mutes, keep that.
    PresetRecord r;
    // The text has exactly 14 characters and fills the field, so no NUL is stored and readers must
    // stop at the field's size.
    std::memcpy(r.bytes.data() + rec::PresetName, "Default Preset", rec::kPresetNameSize);
    for (int c = 0; c < kChannels; ++c) {
        std::string name = ChannelLabel(c);
        std::copy(name.begin(), name.end(), r.Name(c).begin());
        // A channel starts linked to itself alone, and the same bit as matrix mask gives Out1 the
        // input InA, Out2 the input InB and so on.
        auto own = static_cast<std::uint16_t>(1u << SideBit(c));
        r.SetGain(c, 280);
        r.SetLinkMask(c, own);
        if (IsInput(c)) {
            r.SetGate(c, GateSettings{49, 499, 99, 0});
        } else {
            r.SetMatrixMask(c, own);
            r.SetHighPass(c, 0, 0);
            r.SetLowPass(c, 300, 0);
            for (int b = 0; b < kBands; ++b) r.SetBand(c, b, PeqBand{120, kBandFreqs[b], 25, 0});
            r.SetComp(c, CompSettings{0, 0, 49, 499, 220});
        }
    }
    return r;
}

std::string ChannelLabel(int channel) {
    if (IsInput(channel)) return std::string("In") + static_cast<char>('A' + channel);
    if (IsOutput(channel)) return "Out" + std::to_string(channel - kInputs + 1);
    throw std::out_of_range("channel out of range: " + std::to_string(channel));
}

std::string NameText(std::span<const std::uint8_t> field) {
    // Without a NUL, end is the field's end, so a full name comes back whole.
    auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

}  // namespace korvade
