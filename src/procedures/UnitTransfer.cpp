/*
 * Saves the stored presets of a connected unit and writes a saved set back, with the unit's
 * replies setting the pace: a reply handler checks state_, takes in its reply and sends the next
 * request. A backup goes from StartBackup through MemoryRead to repeated SlotBlock calls and ends
 * when the timer fires. A restore goes from StartRestore through DownloadPrepared, HeaderWritten
 * and repeated DownloadBlock calls to FinishRestore. expectedBlock_ ties a block reply to the
 * latest request, and a mismatch ends the transfer. Slot numbers run from 1 to 30, while the
 * arrays and the download command count from 0.
 */
#include "procedures/UnitTransfer.h"

#include <algorithm>

#include "model/PresetSlot.h"
#include "procedures/PresetMemory.h"
#include "protocol/Commands.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr std::uint16_t kHeaderAddress = 0;
constexpr std::uint16_t kHeaderWriteAddress = 1;
// Header byte 0 is not written back: 33 bytes from address 1 cover the rest of the 34 that a
// backup reads.
constexpr std::uint8_t kHeaderWriteCount = 33;
constexpr int kLastSlot = static_cast<int>(kUserSlots);
constexpr std::size_t kFullBlock = 50;
// Eight blocks of 50 and this one make 419 data bytes, which follow the slot number in byte 0 of a
// slot image.
constexpr std::size_t kLastBlockBytes = 19;
}  // namespace

UnitTransfer::UnitTransfer(Session& session) : session_(session), uploadTimer_(session.Timers().CreateTimer()) {
    uploadTimer_->onTimeout = [this] {
        // The state goes idle first, so the callback already sees Running() as false.
        state_ = State::Idle;
        if (onBackupComplete) onBackupComplete(session_.Unit());
        session_.StartLevelPolling();
    };
    session_.SetTransferHandler(this);
}

// The session must outlive this object, because the handler is unregistered through it here.
UnitTransfer::~UnitTransfer() { session_.SetTransferHandler(nullptr); }

// The slot `from` is itself a candidate. With slots 2 and 5 stored, 1 gives 2, 3 gives 5 and 6
// gives 31, one past the last slot, which SlotBlock takes as the end.
int UnitTransfer::NextStoredSlot(int from) const {
    const auto& flags = session_.Unit().slotFlags;
    int slot = from;
    while (slot <= kLastSlot && !flags[static_cast<std::size_t>(slot - 1)]) ++slot;
    return slot;
}

bool UnitTransfer::StartBackup() {
    if (!session_.LinkConnected()) {
        session_.NotifyInformation("SID_INFO_CON_FIRST");
        return false;
    }
    const auto& flags = session_.Unit().slotFlags;
    int used = static_cast<int>(std::count(flags.begin(), flags.end(), std::uint8_t{1}));
    if (used == 0) {
        session_.NotifyInformation("SID_INFO_NO_SAVE_EXIST");
        return false;
    }
    state_ = State::Backup;
    session_.StopLevelPolling();
    session_.ResetMeters();
    session_.SendCommand(ReadEepromCommand(session_.CurrentDeviceId(), kHeaderAddress, kUnitHeaderSize), true);
    session_.ShowProgress("SID_UPLOAD_PRESET", 0, used);
    return true;
}

void UnitTransfer::MemoryRead(std::span<const std::uint8_t> payload) {
    if (state_ != State::Backup) return;
    UnitState& unit = session_.Unit();
    // A short reply leaves the rest of the header as it was, and a long one is cut to the header's
    // size.
    std::copy_n(payload.begin(), std::min(payload.size(), unit.uploadHeader.size()), unit.uploadHeader.begin());
    uploadSlot_ = NextStoredSlot(1);
    expectedBlock_ = 0;
    // The acknowledgement 0x01 is shared by several commands, so what the next one belongs to is
    // recorded before the command goes out.
    session_.SetPending(PendingOperation::UploadSelect);
    session_.SendCommand(PlainCommand(session_.CurrentDeviceId(), cmd::SelectSlot, static_cast<std::uint8_t>(uploadSlot_)),
                         true);
}

void UnitTransfer::SlotBlock(std::span<const std::uint8_t> payload) {
    if (state_ != State::Backup || payload.empty()) return;
    int block = payload[0];
    if (!ExpectedBlock(block, uploadSlot_, false)) return;
    session_.Unit().StoreSlotBlock(uploadSlot_, payload);
    std::uint8_t id = session_.CurrentDeviceId();
    // Blocks 0 to 7 ask for their successor; block 8 completes the slot and moves on to the next
    // stored one.
    if (block <= kLastBlock - 1) {
        expectedBlock_ = block + 1;
        session_.SendCommand(PlainCommand(id, cmd::ReadSlotBlock, static_cast<std::uint8_t>(block + 1)), true);
        return;
    }
    uploadSlot_ = NextStoredSlot(uploadSlot_ + 1);
    expectedBlock_ = 0;
    if (uploadSlot_ <= kLastSlot) {
        session_.SetPending(PendingOperation::UploadSelect);
        session_.SetProgressPosition(session_.CurrentProgress().position + 1);
        session_.SendCommand(PlainCommand(id, cmd::SelectSlot, static_cast<std::uint8_t>(uploadSlot_)), true);
        return;
    }
    session_.SendCommand(PlainCommand(id, cmd::Poll), false);
    session_.HideProgress();
    // The state stays Backup during this delay, so Running() holds until the timer hands over the
    // result.
    uploadTimer_->Start(kUploadWriteDelayMs);
    session_.StartLevelPolling();
}

bool UnitTransfer::StartRestore(const UnitFileContent& content) {
    if (!session_.LinkConnected()) {
        session_.NotifyInformation("SID_INFO_CON_FIRST");
        return false;
    }
    // The first block of a slot names its slot, the others go by position: a block naming another
    // slot would mix two presets, so such a file is refused before anything is sent.
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        if (content.SlotStored(k) && content.blocks[k][0] != k + 1) {
            session_.NotifyInformation("SID_INFO_ERROR_DOWNLAOD");
            return false;
        }
    }
    // The content is copied because its blocks go out as replies arrive, long after this call has
    // returned.
    download_ = content;
    downloadSlot_ = 1;
    unitReset_ = false;
    state_ = State::Restore;
    session_.StopLevelPolling();
    session_.ResetMeters();
    session_.SetTimeout(kProcedureTimeoutMs);
    session_.SetPending(PendingOperation::DownloadPrepare);
    session_.SendCommand(PlainCommand(session_.CurrentDeviceId(), cmd::FactoryDefault), true);
    int stored = 0;
    for (std::size_t k = 0; k < kUserSlots; ++k) stored += content.SlotStored(k) ? 1 : 0;
    session_.ShowProgress("SID_DOWNLOAD_PRESET", 0, stored);
    return true;
}

std::string UnitTransfer::Abandon() {
    const State was = state_;
    state_ = State::Idle;
    if (was == State::Backup) return "the backup was broken off; nothing was written";
    if (was != State::Restore) return {};
    if (!unitReset_)
        return "the restore was broken off before the unit was reset: it should still hold what it held; "
               "connect again to read it";
    int stored = 0, written = 0;
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        if (!download_.SlotStored(k)) continue;
        ++stored;
        // Slots below downloadSlot_ are finished. With slots 1, 3 and 5 stored and slot 5 under
        // way, this gives 2 of 3.
        if (static_cast<int>(k) + 1 < downloadSlot_) ++written;
    }
    return "the restore was broken off after " + std::to_string(written) + " of " + std::to_string(stored) +
           " stored presets: the unit holds only part of the backup; connect again to read what it holds, "
           "and download the file again";
}

void UnitTransfer::DownloadPrepared() {
    if (state_ != State::Restore) return;
    // From here on Abandon reports a partly restored unit instead of an untouched one.
    unitReset_ = true;
    // The session has set the pending operation to the header write.
    session_.SendCommand(WriteEepromCommand(session_.CurrentDeviceId(), kHeaderWriteAddress, kHeaderWriteCount,
                                             std::span(download_.header).subspan(1)),
                         true);
}

void UnitTransfer::HeaderWritten() {
    if (state_ != State::Restore) return;
    ContinueRestore();
}

void UnitTransfer::SendRestoreBlock(int block, int slotIndex) {
    const auto& bytes = download_.blocks[static_cast<std::size_t>(downloadSlot_ - 1)];
    expectedBlock_ = block;
    // Byte 0 is the slot number, so block 0 starts at byte 1, block 1 at 51 and block 8 at 401,
    // ending with byte 419.
    std::size_t offset = 1 + kFullBlock * static_cast<std::size_t>(block);
    std::size_t count = block == kLastBlock ? kLastBlockBytes : kFullBlock;
    session_.SendCommand(DownloadCommand(session_.CurrentDeviceId(), static_cast<std::uint8_t>(block),
                                         static_cast<std::uint8_t>(slotIndex), std::span(bytes).subspan(offset, count)),
                         true);
}

void UnitTransfer::ContinueRestore() {
    while (downloadSlot_ <= kLastSlot && !download_.SlotStored(static_cast<std::size_t>(downloadSlot_ - 1))) {
        ++downloadSlot_;
        session_.SetProgressPosition(downloadSlot_);
    }
    if (downloadSlot_ > kLastSlot) {
        FinishRestore();
        return;
    }
    // The image counts slots from 1 and the command from 0, so slot 7 is sent as 6. StartRestore
    // has checked that byte 0 matches the position, which lets DownloadBlock use downloadSlot_ - 1
    // for the later blocks.
    int slotIndex = download_.blocks[static_cast<std::size_t>(downloadSlot_ - 1)][0] - 1;
    SendRestoreBlock(0, slotIndex);
}

void UnitTransfer::DownloadBlock(std::span<const std::uint8_t> payload) {
    if (state_ != State::Restore || payload.empty()) return;
    int block = payload[0];
    if (!ExpectedBlock(block, downloadSlot_, true)) return;
    if (block < kLastBlock) {
        SendRestoreBlock(block + 1, downloadSlot_ - 1);
        return;
    }
    // Only the confirmed last block moves the slot on, so Abandon does not count a half-sent
    // preset as written.
    ++downloadSlot_;
    session_.SetProgressPosition(downloadSlot_);
    if (downloadSlot_ > kLastSlot) {
        FinishRestore();
    } else {
        ContinueRestore();
    }
}

bool UnitTransfer::ExpectedBlock(int block, int slot, bool restore) {
    if (block == expectedBlock_) return true;
    // Going idle before the callback makes the handlers ignore late replies and lets onFailed see
    // the transfer as over.
    state_ = State::Idle;
    session_.HideProgress();
    session_.StartLevelPolling();
    std::string detail = "the unit answered block " + std::to_string(block) + " of " + PresetSlotLabel(slot) +
                         " where block " + std::to_string(expectedBlock_) + " was " +
                         (restore ? "sent; the restore was stopped and the unit holds only part of the backup"
                                  : "asked for; the backup was stopped");
    if (onFailed) onFailed(restore, detail);
    return false;
}

void UnitTransfer::FinishRestore() {
    state_ = State::Idle;
    session_.HideProgress();
    session_.SendCommand(McuResetCommand(session_.CurrentDeviceId()), true);
    // Level polling stays off here, unlike after a failure, because the link is about to be
    // dropped.
    session_.ScheduleDisconnect();
    if (onRestoreComplete) onRestoreComplete();
}

}  // namespace korvade
