/*
 * Plays the unit: HandleFrame journals a frame, parses it, applies the vanish faults and the
 * address check, has Execute carry it out and lets Send wrap the reply. Execute works in three
 * stages: commands that run whether or not the unit is locked, then ExecuteMemory for the stored
 * content, then, past the lock check, the changes. The current preset lives in record_ and the
 * stored ones in memory_; Store and Recall copy between them. Preset numbers count from 1 with 0
 * as the factory default, so number n is slot index n - 1.
 */
#include "sim/VirtualUnit.h"

#include <algorithm>
#include <string_view>

#include "protocol/CommandCodes.h"
#include "protocol/DeviceId.h"
#include "sim/LevelSimulation.h"
#include "sim/RecordCommands.h"
#include "sim/UnitFrame.h"

namespace korvade {

namespace {
constexpr std::string_view kDiscoveryText = "Discovery: Who is out there?";
constexpr std::size_t kStatusSize = 7;
constexpr std::size_t kStatusLockByte = 5;
constexpr std::size_t kStatusSourceSwitchByte = 6;

// Lets short payloads be handled without a length check at each use: a missing byte counts as 0,
// so a recall command with no payload recalls preset 0, the factory default.
std::uint8_t At(std::span<const std::uint8_t> payload, std::size_t i) {
    return i < payload.size() ? payload[i] : 0;
}

// A 50-byte block of a 430-byte image; bytes beyond the image are 0.
Bytes Block(std::uint8_t block, const std::array<std::uint8_t, rec::kSize>& image) {
    Bytes payload(1 + kBlockSize, 0);
    payload[0] = block;
    // Block 8 starts at 400, so it carries the last 30 image bytes and 20 zeros; block 9 starts at
    // 450, beyond the image, and is all zeros.
    std::size_t start = static_cast<std::size_t>(block) * kBlockSize;
    for (std::size_t i = 0; i < kBlockSize && start + i < image.size(); ++i) payload[1 + i] = image[start + i];
    return payload;
}

// Clears the stored mark, so that an image copied out of a used slot becomes the content of a
// current preset, which carries 0 there.
std::array<std::uint8_t, rec::kSize> CurrentImageOf(const std::array<std::uint8_t, rec::kSize>& slotImage) {
    std::array<std::uint8_t, rec::kSize> image = slotImage;
    image[rec::SlotMark] = 0;
    image[rec::SlotMark + 1] = 0;
    return image;
}
}  // namespace

VirtualUnit::VirtualUnit(UnitOptions options)
    : record_(DefaultRecord()),
      deviceId_(options.deviceId),
      model_(std::move(options.model)),
      sourceSwitch_(options.sourceSwitch),
      ipAddress_(options.ipAddress) {
    // The model is sent whole as the Identity payload, so it has to fit into one message.
    if (model_.size() > Message::kMaxPayload) model_.resize(Message::kMaxPayload);
    if (options.lockCode) {
        locked_ = true;
        lockCode_ = *options.lockCode;
    }
}

// Lock, device id and IP address are not part of a backup and stay as they are.
void VirtualUnit::LoadState(const UnitFileContent& content) {
    memory_.Load(content);
    record_ = DefaultRecord();
    activePreset_ = 0;
    selectedSlot_ = 0;
}

std::vector<Bytes> VirtualUnit::HandleFrame(std::span<const std::uint8_t> frame, FrameOrigin origin) {
    journal_.Record(frame);
    if (faults_.vanished) return {};
    auto parsed = ParseEditorFrame(frame);
    // Tested before the address, so a matching command vanishes the unit even when it is meant for
    // another id. The flag sits in faults_, which Restart leaves alone; it lasts until SetFaults
    // replaces it.
    if (parsed && faults_.vanishOn && parsed->command == *faults_.vanishOn) {
        faults_.vanished = true;
        return {};
    }
    if (!parsed || (origin != FrameOrigin::Usb && !Addressed(parsed->destination, parsed->command))) return {};
    auto reply = Execute(parsed->command, parsed->payload, origin);
    if (!reply) return {};
    return Send(*reply);
}

std::optional<std::string> VirtualUnit::AnswerDiscoveryText(std::span<const std::uint8_t> datagram) const {
    if (faults_.vanished) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(datagram.data()), datagram.size());
    // One closing zero byte is accepted; a second one would make the comparison fail.
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    if (text != kDiscoveryText) return std::nullopt;
    std::string answer = model_ + " ID " + std::to_string(deviceId_) + " IP ";
    for (std::size_t i = 0; i < ipAddress_.size(); ++i) {
        if (i) answer += '.';
        answer += std::to_string(ipAddress_[i]);
    }
    return answer;
}

bool VirtualUnit::Addressed(std::uint8_t destination, std::uint8_t command) const {
    if (destination == deviceId_) return true;
    switch (command) {
        case cmd::SetDeviceId:
            return true;
        case cmd::SetIpAddress:
            return destination == kIpSetupDeviceId;
        case cmd::Discovery:
            return destination == kDiscoveryDeviceId;
        default:
            return false;
    }
}

std::optional<VirtualUnit::Reply> VirtualUnit::Execute(std::uint8_t command, std::span<const std::uint8_t> payload,
                                                       FrameOrigin origin) {
    const Reply ack{cmd::Ack, {}};
    switch (command) {
        case cmd::OpenLink:
            return Reply{cmd::OpenLink, {}};
        case cmd::Reject:
            return std::nullopt;
        case cmd::McuReset:
            // Handled ahead of the lock check, so a locked unit restarts too. No reply is
            // produced.
            Restart();
            return std::nullopt;
        case cmd::Poll:
            return ack;
        case cmd::Identity:
            return Reply{cmd::Identity, Bytes(model_.begin(), model_.end())};
        case cmd::ActivePreset:
            return Reply{cmd::ActivePreset, {activePreset_}};
        case cmd::Status: {
            Bytes status(kStatusSize, 0);
            status[kStatusLockByte] = locked_ ? 1 : 0;
            status[kStatusSourceSwitchByte] = sourceSwitch_ ? 1 : 0;
            return Reply{cmd::Status, status};
        }
        case cmd::Levels:
            return Reply{cmd::Levels, LevelReplyPayload(record_)};
        case cmd::PassSubmit:
            return Unlock(payload);
        case cmd::Discovery:
            if (origin != FrameOrigin::Datagram) return std::nullopt;
            return Reply{cmd::Discovery, Bytes(ipAddress_.begin(), ipAddress_.end())};
        default:
            break;
    }
    // This stage runs while locked as well, so the writing commands in ExecuteMemory have to test
    // locked_ themselves.
    if (auto reply = ExecuteMemory(command, payload)) return reply;
    if (locked_) return ack;  // a locked unit takes no changes
    switch (command) {
        case cmd::PresetName: {
            std::array<std::uint8_t, rec::kPresetNameSize> name;
            // A shorter name is padded with spaces and a longer one is cut. It only waits in
            // pendingName_; the record gets it with the next Store.
            name.fill(' ');
            std::copy_n(payload.begin(), std::min(payload.size(), name.size()), name.begin());
            pendingName_ = name;
            break;
        }
        case cmd::Recall:
            Recall(At(payload, 0));
            break;
        case cmd::Store:
            Store(At(payload, 0));
            break;
        case cmd::FactoryDefault:
            record_ = DefaultRecord();
            // Empties the slots but keeps the memory header; device id and IP address are
            // untouched too.
            memory_.ClearSlots();
            activePreset_ = 0;
            selectedSlot_ = 0;
            pendingName_.reset();
            break;
        case cmd::CopyChannel:
            if (payload.size() >= 2) CopyChannel(record_, payload[0], payload[1]);
            break;
        case cmd::SetLock:
            // Sits behind the lock check, so a locked unit's code cannot be replaced. Missing
            // bytes become 0: a payload of 1, 2 sets the code 1, 2, 0, 0.
            for (std::size_t i = 0; i < lockCode_.size(); ++i) lockCode_[i] = At(payload, i);
            locked_ = true;
            break;
        case cmd::SetDeviceId:
            // Send reads deviceId_ after this, so the acknowledgement already goes out under the
            // new id, unless the answerId fault overrides it.
            if (payload.size() >= 1 && IsValidDeviceId(payload[0])) deviceId_ = payload[0];
            break;
        case cmd::SetIpAddress:
            if (payload.size() >= ipAddress_.size())
                std::copy_n(payload.begin(), ipAddress_.size(), ipAddress_.begin());
            break;
        default:
            // Parameter commands change the record; unknown codes are acknowledged and do nothing.
            if (IsParameterCommand(command)) ApplyParameterCommand(record_, command, payload);
            break;
    }
    return ack;
}

// The commands on the stored content; nullopt for any other code.
std::optional<VirtualUnit::Reply> VirtualUnit::ExecuteMemory(std::uint8_t command,
                                                             std::span<const std::uint8_t> payload) {
    switch (command) {
        case cmd::SlotStatus: {
            Bytes status(kUserSlots, 0);
            for (std::size_t k = 0; k < kUserSlots; ++k) status[k] = memory_.Used(k) ? UnitMemory::kStoredMark : 0;
            return Reply{cmd::SlotStatus, status};
        }
        case cmd::SlotName: {
            std::uint8_t index = At(payload, 0);
            Bytes reply(1 + rec::kPresetNameSize, 0);
            reply[0] = index;
            // An index past the last slot is still answered, with the index echoed and the name
            // left as zero bytes.
            if (index < kUserSlots) {
                auto name = memory_.Name(index);
                std::copy(name.begin(), name.end(), reply.begin() + 1);
            }
            return Reply{cmd::SlotName, reply};
        }
        case cmd::ReadBlock:
            return ReadCurrentBlock(payload);
        case cmd::ReadSlotBlock:
            return ReadSlotBlock(payload);
        case cmd::SelectSlot:
            // 0 selects the factory default and 1 to 30 a user slot. A higher number leaves the
            // selection alone but is acknowledged all the same.
            if (At(payload, 0) <= kUserSlots) selectedSlot_ = At(payload, 0);
            return Reply{cmd::Ack, {}};
        case cmd::ReadEeprom: {
            // The address comes low byte first: 0x20, 0x01 means 0x0120, which is 288.
            std::size_t address = At(payload, 0) | (At(payload, 1) << 8);
            std::size_t count = std::min<std::size_t>(At(payload, 2), Message::kMaxPayload);
            return Reply{cmd::ReadEeprom, memory_.Read(address, count)};
        }
        case cmd::WriteEeprom: {
            std::size_t address = At(payload, 0) | (At(payload, 1) << 8);
            auto data = payload.size() > 3 ? payload.subspan(3) : std::span<const std::uint8_t>{};
            // Writes no more than the stated count and no more than was sent: a count of 5 with
            // three data bytes writes three.
            data = data.first(std::min<std::size_t>(At(payload, 2), data.size()));
            if (!locked_) memory_.WriteHeader(address, data);
            return Reply{cmd::Ack, {}};
        }
        case cmd::Download:
            return WriteSlotBlock(payload);
        default:
            return std::nullopt;
    }
}

VirtualUnit::Reply VirtualUnit::ReadCurrentBlock(std::span<const std::uint8_t> payload) const {
    return Reply{cmd::BlockReply, Block(At(payload, 0), record_.bytes)};
}

VirtualUnit::Reply VirtualUnit::ReadSlotBlock(std::span<const std::uint8_t> payload) const {
    // The two arms yield a temporary and a reference, so the result is a copy, which the reference
    // keeps alive to the end of the method. Slot number 1 is index 0.
    const auto& image = selectedSlot_ == 0 ? CurrentImageOf(DefaultRecord().bytes) : memory_.Image(selectedSlot_ - 1u);
    Reply reply{cmd::ReadSlotBlock, Block(At(payload, 0), image)};
    // Only the label is shifted, not the data: with a blockSkew of 1, the bytes of block 3 are
    // sent as block 4.
    if (!reply.payload.empty()) reply.payload[0] = static_cast<std::uint8_t>(reply.payload[0] + faults_.blockSkew);
    return reply;
}

VirtualUnit::Reply VirtualUnit::WriteSlotBlock(std::span<const std::uint8_t> payload) {
    std::uint8_t block = At(payload, 0);
    std::uint8_t index = At(payload, 1);
    // The slot index counts from 0 here, unlike the numbers in SelectSlot, Recall and Store. A
    // refused write gets the same reply as one carried out, so the editor can't tell them apart
    // from it.
    if (!locked_ && payload.size() >= 2 && index < kUserSlots && block < kBlocks) {
        auto data = payload.subspan(2);
        // Block 0 covers the stored mark, so its first data byte decides whether the slot is used
        // afterwards. For the block at 400, Write cuts the data to the 30 bytes left in the image.
        memory_.Write(index, static_cast<std::size_t>(block) * kBlockSize,
                      data.first(std::min(data.size(), kBlockSize)));
    }
    return Reply{cmd::Download, {static_cast<std::uint8_t>(block + faults_.blockSkew)}};
}

void VirtualUnit::Recall(std::uint8_t number) {
    if (number == 0) {
        record_ = DefaultRecord();
        activePreset_ = 0;
    } else if (number <= kUserSlots && memory_.Used(number - 1u)) {
        record_.bytes = CurrentImageOf(memory_.Image(number - 1u));
        activePreset_ = number;
    }
}

// A name sent beforehand wins over the one in the record and is used up by this store. A number
// outside 1 to 30 does nothing and leaves the pending name waiting.
void VirtualUnit::Store(std::uint8_t number) {
    if (number < 1 || number > kUserSlots) return;
    std::array<std::uint8_t, rec::kPresetNameSize> name;
    if (pendingName_) {
        name = *pendingName_;
    } else {
        auto current = record_.PresetName();
        std::copy(current.begin(), current.end(), name.begin());
    }
    memory_.Store(number - 1u, record_, name);
    // The record takes the name over too, so the current preset and the slot just written agree.
    std::copy(name.begin(), name.end(), record_.PresetName().begin());
    activePreset_ = number;
    pendingName_.reset();
}

// A restart keeps the stored content, the id, the address and the lock. What the unit starts with
// follows the memory mode: 0 (memorize) the settings as they were; 1 (forget) the active preset as
// it was last stored; 2 (U01) user preset U01 when it holds one, else as 1.
void VirtualUnit::Restart() {
    ++restarts_;
    selectedSlot_ = 0;
    pendingName_.reset();
    std::uint16_t mode = record_.MemoryMode();
    if (mode == 2 && memory_.Used(0)) {
        Recall(1);
    } else if (mode == 1 || mode == 2) {
        std::uint8_t active = activePreset_;
        // The active slot may have lost its mark through a block write since it was recalled.
        // Recalling an empty slot changes nothing and would keep the edited settings, so the
        // factory default takes its place.
        if (active == 0 || !memory_.Used(active - 1u)) active = 0;
        Recall(active);
    }
}

VirtualUnit::Reply VirtualUnit::Unlock(std::span<const std::uint8_t> payload) {
    std::uint8_t kind = At(payload, 0);
    // Kinds other than 0 are answered with a second byte of 0, and the lock is not looked at.
    if (kind != 0) return Reply{cmd::PassSubmit, {kind, 0}};
    // With no lock set, the answer is success whatever code was sent.
    if (!locked_) return Reply{cmd::PassSubmit, {0, 1}};
    // The code follows the kind byte, in payload bytes 1 to 4. A missing byte compares as 0, and
    // the first mismatch ends the check with the unit still locked.
    for (std::size_t i = 0; i < lockCode_.size(); ++i)
        if (At(payload, 1 + i) != lockCode_[i]) return Reply{cmd::PassSubmit, {0, 0}};
    locked_ = false;
    return Reply{cmd::PassSubmit, {0, 1}};
}

std::vector<Bytes> VirtualUnit::Send(const Reply& reply) {
    ++answers_;
    // With dropEvery at 3, answers 3, 6, 9 and so on are lost. The command has been carried out by
    // then, so a repeat from the editor runs it again.
    if (faults_.dropEvery > 0 && answers_ % faults_.dropEvery == 0) return {};
    std::vector<Bytes> out;
    // The garbage is an element of its own ahead of the frame: UDP sends it as a separate
    // datagram, while TCP puts it in front of the frame in the same write.
    if (faults_.garbage) out.emplace_back(kGarbageBytes.begin(), kGarbageBytes.end());
    out.push_back(BuildUnitFrame(faults_.answerId.value_or(deviceId_), reply.code, reply.payload));
    return out;
}

}  // namespace korvade
