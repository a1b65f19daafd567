#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/PresetRecord.h"
#include "presets/UnitFile.h"
#include "protocol/Message.h"
#include "sim/Journal.h"
#include "sim/UnitFaults.h"
#include "sim/UnitMemory.h"

namespace korvade {

class TimerSource;

// How a frame reached the unit: a byte stream (serial, TCP), one UDP datagram, or one USB report.
// Only a datagram is answered when it is the discovery request. USB is a link to this one unit, so
// a report is answered whatever device id it is addressed to; the editor then adopts the unit's id.
enum class FrameOrigin { Stream, Datagram, Usb };

struct UnitOptions {
    std::string model = "KORVADE V010 1.00";
    std::uint8_t deviceId = 1;
    bool sourceSwitch = false;
    // Start locked with this code.
    std::optional<std::array<std::uint8_t, 4>> lockCode;
    std::array<std::uint8_t, 4> ipAddress = {169, 254, 67, 10};
};

// The unit's side of the protocol, without any transport: it takes one received frame and gives
// back the bytes to send (usually one frame). Plain C++, single-threaded.
//
// The unit answers frames addressed to its own id, and in addition 0xBB (new id) at any id, 0xB8
// (IP address) at id 253 and the discovery request 0x16 at id 1; anything else, and anything that
// is not a whole frame with a correct checksum, goes unanswered. Every command it acts on is
// answered: parameter commands and unknown codes with the acknowledgement 0x01; only 0x04
// (restart) and 0x11 (rejection notice) get no answer. While locked the unit still answers
// everything but refuses changes: it acknowledges edits, stores, recalls, copies, memory writes
// and id or address changes without carrying them out, until the right code unlocks it.
//
// Every frame handed in is journaled, including those the unit then ignores.
class VirtualUnit {
  public:
    explicit VirtualUnit(UnitOptions options = {});

    // Takes over the stored content of a backup (header and slots); the current preset becomes
    // the factory default and the active preset number 0.
    void LoadState(const UnitFileContent& content);

    // One received frame → what to send back: frames, and the garbage chunks of the garbage fault,
    // each element to be written as it stands (a datagram transport sends one datagram each).
    std::vector<Bytes> HandleFrame(std::span<const std::uint8_t> frame, FrameOrigin origin = FrameOrigin::Stream);

    // The answer to a datagram on the discovery text port: the unit's model, id and address as
    // text when the datagram is "Discovery: Who is out there?" (with or without a closing zero
    // byte); nullopt for anything else, and while the unit has vanished.
    std::optional<std::string> AnswerDiscoveryText(std::span<const std::uint8_t> datagram) const;

    // Recalls user preset `number` (1..30) as the recall command does: a stored one becomes the
    // current preset and the active preset number; an empty one changes nothing; 0 recalls the
    // factory default. Lock and journal are not involved.
    void Recall(std::uint8_t number);

    // State.
    const PresetRecord& Record() const { return record_; }
    PresetRecord& Record() { return record_; }
    const UnitMemory& Memory() const { return memory_; }
    // The stored content, for setting a unit up before it serves (nothing is journaled).
    UnitMemory& Memory() { return memory_; }
    std::uint8_t ActivePreset() const { return activePreset_; }
    std::uint8_t SelectedSlot() const { return selectedSlot_; }
    bool Locked() const { return locked_; }
    const std::array<std::uint8_t, 4>& LockCode() const { return lockCode_; }
    std::uint8_t DeviceId() const { return deviceId_; }
    const std::string& Model() const { return model_; }
    bool SourceSwitch() const { return sourceSwitch_; }
    const std::array<std::uint8_t, 4>& IpAddress() const { return ipAddress_; }
    int Restarts() const { return restarts_; }

    void SetFaults(const UnitFaults& faults) { faults_ = faults; }
    const UnitFaults& Faults() const { return faults_; }
    // The clock that delays answers (UnitFaults::delayMs); null: Qt's timers. Tests that drive the
    // tool's clock by hand drive the unit's with it.
    void SetAnswerTimers(TimerSource* timers) { answerTimers_ = timers; }
    TimerSource* AnswerTimers() const { return answerTimers_; }

    Journal& GetJournal() { return journal_; }
    const Journal& GetJournal() const { return journal_; }

  private:
    struct Reply {
        std::uint8_t code;
        Bytes payload;
    };

    bool Addressed(std::uint8_t destination, std::uint8_t command) const;
    std::optional<Reply> Execute(std::uint8_t command, std::span<const std::uint8_t> payload, FrameOrigin origin);
    std::optional<Reply> ExecuteMemory(std::uint8_t command, std::span<const std::uint8_t> payload);
    Reply ReadCurrentBlock(std::span<const std::uint8_t> payload) const;
    Reply ReadSlotBlock(std::span<const std::uint8_t> payload) const;
    Reply WriteSlotBlock(std::span<const std::uint8_t> payload);
    void Store(std::uint8_t number);
    void Restart();
    Reply Unlock(std::span<const std::uint8_t> payload);
    std::vector<Bytes> Send(const Reply& reply);

    PresetRecord record_;
    UnitMemory memory_;
    std::uint8_t activePreset_ = 0;
    std::uint8_t selectedSlot_ = 0;
    std::optional<std::array<std::uint8_t, rec::kPresetNameSize>> pendingName_;
    bool locked_ = false;
    std::array<std::uint8_t, 4> lockCode_{};
    std::uint8_t deviceId_;
    std::string model_;
    bool sourceSwitch_;
    std::array<std::uint8_t, 4> ipAddress_;
    int restarts_ = 0;
    long answers_ = 0;
    UnitFaults faults_;
    TimerSource* answerTimers_ = nullptr;
    Journal journal_;
};

}  // namespace korvade
