/*
 * Changes a preset record as the unit's commands demand. ApplyParameterCommand wraps the payload
 * in a PayloadReader, asks ChannelCommand whether a channel number comes first and which kind it
 * must be, and passes the command down: settings common to both kinds are handled in
 * ApplyChannelCommand, the rest by the output or input function. They all take their bytes from
 * the same reader, so fields must be read in payload order. CopyChannel works apart from this
 * path, on the record alone.
 */
#include "sim/RecordCommands.h"

#include <algorithm>

#include "model/LinkGroup.h"
#include "protocol/CommandCodes.h"

namespace korvade {

namespace {

// Reads a payload front to back; a read past the end marks it short.
class PayloadReader {
  public:
    explicit PayloadReader(std::span<const std::uint8_t> payload) : payload_(payload) {}
    // Returns 0 past the end and clears ok_, which nothing sets again. Callers can therefore read
    // a whole command first and test Ok once before they store it.
    std::uint8_t Byte() {
        if (pos_ >= payload_.size()) {
            ok_ = false;
            return 0;
        }
        return payload_[pos_++];
    }
    // Low byte first: 18 01 gives 0x0118, or 280. The two reads are separate statements because
    // the operands of | have no fixed order of evaluation.
    std::uint16_t Word() {
        std::uint8_t lo = Byte();
        std::uint8_t hi = Byte();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    bool Ok() const { return ok_; }

  private:
    std::span<const std::uint8_t> payload_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// fn gets each group member in turn and must store into that member, not into the channel the
// command named.
template <typename Fn>
void ForGroup(PresetRecord& record, int channel, Fn fn) {
    for (int member : LinkGroupOf(record, channel)) fn(member);
}

// Expects an output channel, already checked by ApplyParameterCommand, and a reader placed just
// after the channel byte.
void ApplyOutputCommand(PresetRecord& record, std::uint8_t code, int channel, PayloadReader& in) {
    switch (code) {
        case cmd::Comp: {
            CompSettings comp;
            comp.ratio = in.Byte();
            comp.knee = in.Byte();
            comp.attack = in.Word();
            comp.release = in.Word();
            comp.threshold = in.Word();
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetComp(m, comp); });
            break;
        }
        case cmd::LowPass:
        case cmd::HighPass: {
            std::uint16_t freq = in.Word();
            std::uint8_t type = in.Byte();
            if (!in.Ok()) break;
            ForGroup(record, channel, [&](int m) {
                if (code == cmd::LowPass)
                    record.SetLowPass(m, freq, type);
                else
                    record.SetHighPass(m, freq, type);
            });
            break;
        }
        case cmd::Peq: {
            int band = in.Byte();
            PeqBand value;
            value.gain = in.Word();
            value.freq = in.Word();
            value.q = in.Byte();
            value.type = in.Byte();
            bool bypass = in.Byte() != 0;
            // The band comes from the payload and can be as high as 255; it must be below kBands
            // before it serves as an index and a shift count.
            if (!in.Ok() || band >= kBands) break;
            ForGroup(record, channel, [&](int m) {
                record.SetBand(m, band, value);
                // Band 2 gives mask 0x0004: bypass on sets that bit, off clears it. The word is
                // read anew for each member, so their bits for other bands stay as they were.
                auto mask = static_cast<std::uint16_t>(1u << band);
                std::uint16_t word = record.PeqBypassMask(m);
                record.SetPeqBypassMask(m, static_cast<std::uint16_t>(bypass ? (word | mask) : (word & ~mask)));
            });
            break;
        }
        case cmd::Delay: {
            std::uint16_t delay = in.Word();
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetDelay(m, delay); });
            break;
        }
        case cmd::Matrix: {
            std::uint8_t mask = in.Byte();
            if (in.Ok()) record.SetMatrixMask(channel, mask);
            break;
        }
        case cmd::EqBypass: {
            bool on = in.Byte() != 0;
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetEqBypass(m, on); });
            break;
        }
        default:
            break;
    }
}

void ApplyInputCommand(PresetRecord& record, std::uint8_t code, int channel, PayloadReader& in) {
    switch (code) {
        case cmd::Gate: {
            GateSettings gate;
            gate.attack = in.Word();
            gate.release = in.Word();
            gate.hold = in.Word();
            gate.threshold = in.Word();
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetGate(m, gate); });
            break;
        }
        case cmd::Source: {
            std::uint8_t source = in.Byte();
            if (in.Ok()) record.SetSource(channel, source);
            break;
        }
        default:
            break;
    }
}

void ApplyChannelCommand(PresetRecord& record, std::uint8_t code, int channel, PayloadReader& in) {
    switch (code) {
        case cmd::Gain: {
            std::uint16_t gain = in.Word();
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetGain(m, gain); });
            break;
        }
        case cmd::Mute: {
            bool on = in.Byte() != 0;
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetMute(m, on); });
            break;
        }
        case cmd::Polarity: {
            std::uint8_t polarity = in.Byte();
            if (in.Ok()) ForGroup(record, channel, [&](int m) { record.SetPolarity(m, polarity); });
            break;
        }
        case cmd::LinkMask: {
            std::uint8_t mask = in.Byte();
            if (in.Ok()) record.SetLinkMask(channel, mask);
            break;
        }
        case cmd::ChannelName: {
            auto name = record.Name(channel);
            // The old name is zeroed first so that a shorter one leaves no tail. The loop stops at
            // the end of the payload or of the field, whichever comes first; a payload with no
            // name bytes clears the name.
            std::fill(name.begin(), name.end(), std::uint8_t{0});
            for (auto& b : name) {
                std::uint8_t c = in.Byte();
                if (!in.Ok()) break;
                b = c;
            }
            break;
        }
        default:
            // ApplyParameterCommand has already matched the code to the channel's kind, so a gate
            // command for an output does not reach this point.
            if (IsOutput(channel))
                ApplyOutputCommand(record, code, channel, in);
            else
                ApplyInputCommand(record, code, channel, in);
            break;
    }
}

// The commands that name a channel first, and which kind of channel each accepts.
enum class Accepts { Any, Inputs, Outputs };
// Writes accepts only when it returns true; for other codes the caller's variable stays unset and
// must not be read. A new channel command needs a case here as well as in the function that
// applies it, or it is ignored.
bool ChannelCommand(std::uint8_t code, Accepts& accepts) {
    switch (code) {
        case cmd::Gain:
        case cmd::Mute:
        case cmd::Polarity:
        case cmd::LinkMask:
        case cmd::ChannelName:
            accepts = Accepts::Any;
            return true;
        case cmd::Gate:
        case cmd::Source:
            accepts = Accepts::Inputs;
            return true;
        case cmd::Comp:
        case cmd::LowPass:
        case cmd::HighPass:
        case cmd::Peq:
        case cmd::Delay:
        case cmd::Matrix:
        case cmd::EqBypass:
            accepts = Accepts::Outputs;
            return true;
        default:
            return false;
    }
}

}  // namespace

// The three codes named here are the ones ApplyParameterCommand handles without a channel; the two
// lists must agree.
bool IsParameterCommand(std::uint8_t code) {
    Accepts accepts;
    return ChannelCommand(code, accepts) || code == cmd::DelayUnit || code == cmd::WorkMode || code == cmd::MemoryMode;
}

void ApplyParameterCommand(PresetRecord& record, std::uint8_t code, std::span<const std::uint8_t> payload) {
    PayloadReader in(payload);
    Accepts accepts;
    if (ChannelCommand(code, accepts)) {
        int channel = in.Byte();
        if (!in.Ok()) return;
        bool fits = accepts == Accepts::Any      ? channel < kChannels
                    : accepts == Accepts::Inputs ? IsInput(channel)
                                                 : IsOutput(channel);
        if (fits) ApplyChannelCommand(record, code, channel, in);
        return;
    }
    switch (code) {
        case cmd::DelayUnit: {
            std::uint8_t unit = in.Byte();
            if (in.Ok()) record.SetWord(rec::DelayUnit, unit);
            break;
        }
        case cmd::WorkMode: {
            std::uint8_t signal = in.Byte();
            std::uint8_t sine = in.Byte();
            // Both bytes are read before either word is written, so a payload with only the signal
            // changes neither.
            if (!in.Ok()) break;
            record.SetWord(rec::TestSignal, signal);
            record.SetWord(rec::SineFreqIndex, sine);
            break;
        }
        case cmd::MemoryMode: {
            std::uint8_t mode = in.Byte();
            if (in.Ok()) record.SetWord(rec::MemoryMode, mode);
            break;
        }
        default:
            break;
    }
}

void CopyChannel(PresetRecord& record, int source, int destination) {
    bool inputs = IsInput(source) && IsInput(destination);
    bool outputs = IsOutput(source) && IsOutput(destination);
    if (source == destination || (!inputs && !outputs)) return;
    // Values come from this snapshot, so writes to one member cannot alter what the next receives.
    const PresetRecord from = record;
    for (int m : LinkGroupOf(record, destination)) {
        // The source may belong to the destination's link group; it already holds the values.
        if (m == source) continue;
        record.SetGain(m, from.Gain(source));
        record.SetPolarity(m, from.Polarity(source));
        record.SetMute(m, from.Mute(source));
        if (inputs) {
            record.SetGate(m, from.Gate(source));
            // The rest uses offsets of the output block, which do not apply to inputs.
            continue;
        }
        // Crossover filters through delay: output block bytes +10..+71.
        std::size_t src = PresetRecord::ChannelBase(source);
        // The copied range ends just before LinkMask, so each destination keeps its own mask; +10
        // to +71 makes 62 bytes.
        std::size_t dst = PresetRecord::ChannelBase(m);
        std::copy(from.bytes.begin() + static_cast<std::ptrdiff_t>(src + rec::out::HighPassFreq),
                  from.bytes.begin() + static_cast<std::ptrdiff_t>(src + rec::out::LinkMask),
                  record.bytes.begin() + static_cast<std::ptrdiff_t>(dst + rec::out::HighPassFreq));
        record.SetPeqBypassMask(m, from.PeqBypassMask(source));
        record.SetEqBypass(m, from.EqBypass(source));
    }
}

}  // namespace korvade
