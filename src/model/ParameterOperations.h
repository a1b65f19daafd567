#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "model/CommandSink.h"
#include "model/ParameterCommands.h"
#include "model/UnitState.h"

namespace korvade {

// Field kinds of SetCompField.
enum class CompField { Threshold = 0, Attack = 1, Release = 2, Ratio = 3, Knee = 4 };
// Field kinds of SetGateField.
enum class GateField { Threshold = 0, Attack = 1, Release = 2, Hold = 3 };

// Every change of a DSP parameter goes through one of these operations: the value is written into
// the record for the whole link group of the edited channel, then one command for the edited
// channel alone goes to the unit, unless no unit is connected (no sink). The editor shows the record
// on its controls without calling these: a fill is no edit.
class ParameterOperations {
public:
    explicit ParameterOperations(UnitState& unit) : unit_(unit) {}

    // The connected unit, or nullptr when off line.
    void SetSink(CommandSink* sink) { sink_ = sink; }
    CommandSink* Sink() const { return sink_; }

    // Called with the output channel whose curves must be redrawn (bands, high-pass, low-pass),
    // whether or not a command is sent.
    std::function<void(int channel)> onCurvesChanged;

    // Called before and after each edit of the tuning (every operation below but the unit settings
    // SetDelayUnit and SetMemoryMode, and the load ApplyPresetImage); an operation that calls others
    // counts once.
    std::function<void()> onBeforeEdit;
    std::function<void()> onAfterEdit;

    // Makes the operations called during its lifetime one edit (a reset of every band).
    class EditScope {
    public:
        explicit EditScope(ParameterOperations& operations);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        ParameterOperations& ops_;
        bool hooked_;
    };

    void SetGain(int channel, std::uint16_t code);
    void SetPolarity(int channel, std::uint16_t flag);
    void SetMute(int channel, bool on);
    void SetGate(int channel, const GateSettings& gate);
    void SetComp(int channel, const CompSettings& comp);
    // Writes gain, freq, q and type of the band into the group; the bypass bit is only sent.
    void SetBand(int channel, int band, const PeqBand& value, bool bypass);
    // How an edited band's Q is chosen: by the rule of its type (BandQForType), or as given
    // (limited to the type's highest Q).
    enum class BandQ { ByType, AsGiven };
    // One edit of a band, as every front end makes it: the Q rule, the band and its bypass bit into
    // the whole group, and the band's command. Returns the band as set.
    PeqBand EditBand(int channel, int band, PeqBand value, bool bypass, BandQ q = BandQ::ByType);
    // An output's whole EQ as one edit: `bands` into its first bands (none bypassed, Q as given), the
    // bands after them flat (a 0 dB peak that keeps its frequency and Q). At most seven bands.
    void SetOutputBands(int channel, std::span<const PeqBand> bands);
    // The band's bit of the PEQ bypass mask, for every output of the group; nothing is sent (the
    // bit travels with the band's next SetBand).
    void SetBandBypassBit(int channel, int band, bool on);
    // Returns a band to the given values, not bypassed, in the whole group, and sends the band in
    // appended mode (a reset sends every band).
    void ResetBand(int channel, int band, const PeqBand& value);
    // The output's EQ bypass, for the whole group; sent in replaceable mode.
    void SetEqBypass(int channel, bool on);
    void SetHighPass(int channel, std::uint16_t freq, std::uint8_t type);
    void SetLowPass(int channel, std::uint16_t freq, std::uint8_t type);
    void SetDelay(int channel, std::uint16_t code);
    void SetMatrix(int channel, std::uint16_t mask);
    void SetSource(int channel, std::uint16_t value);
    void SetLinkMask(int channel, std::uint16_t mask);
    void SetChannelName(int channel, std::span<const std::uint8_t, rec::kNameSize> name);
    void SetDelayUnit(std::uint16_t unit);
    void SetMemoryMode(std::uint16_t mode);

    // One field of a gate or compressor; a threshold is given as slider position (stored + 180).
    void SetCompField(int channel, CompField kind, int value);
    void SetGateField(int channel, GateField kind, int value);

    // Writes a 418-byte preset image into the record and sends every parameter (125 commands,
    // all appended). Bytes 0..1 and 420..429 keep their values.
    void ApplyPresetImage(std::span<const std::uint8_t, rec::kImageSize> image);

    // Number of commands ApplyPresetImage sends.
    static constexpr int kPresetImageCommands = 1 + 4 * 6 + 4 * 9 + 8 + 56;

private:
    void Send(const Message& command, bool append);
    void Send(const ParameterCommand& command);
    std::uint8_t Id() const;
    template <typename Write>
    void ForGroup(int channel, Write write);

    UnitState& unit_;
    CommandSink* sink_ = nullptr;
    int editDepth_ = 0;
};

}  // namespace korvade
