#pragma once
#include <functional>
#include <memory>
#include <string>

#include "link/Session.h"
#include "presets/UnitFile.h"

namespace korvade {

// Whole-unit backup (upload) and restore (download), driven by the unit's replies.
//
// Backup: 0x19 (address 0, 34 bytes) for the unit header, then for every stored user slot 0x24
// with its number and 0x28 for its blocks 0..8. The file is written by the caller from
// onBackupComplete, after the last block arrived: a backup that breaks off writes nothing.
//
// Restore: 0x23 (factory default), 0x1A with header bytes 1..33 from address 1, then for every
// stored slot of the file nine 0x25 blocks (eight of 50 bytes and one of 19), then 0x04 (restart);
// the link is dropped 300 ms later while the unit restarts.
class UnitTransfer : public TransferHandler {
public:
    explicit UnitTransfer(Session& session);
    ~UnitTransfer() override;

    // Refusals are reported through the session's information box key and return false:
    // SID_INFO_CON_FIRST when off line, SID_INFO_NO_SAVE_EXIST when no slot holds a preset.
    bool StartBackup();
    // The content must come from ParseUnitFile/ReadUnitFile (which refuse short or foreign files).
    // Refused (SID_INFO_ERROR_DOWNLAOD, false) when a stored slot's block names another slot than
    // its position. SID_INFO_CON_FIRST when off line.
    bool StartRestore(const UnitFileContent& content);

    bool Running() const { return state_ != State::Idle; }
    bool Restoring() const { return state_ == State::Restore; }
    // The link went while the transfer ran: the transfer is over. Says, for the user, what that
    // leaves in the unit ("" when no transfer ran).
    std::string Abandon();

    // Called 300 ms after the last block of a backup: the record holder has the header and the slot
    // images; write the file now (UnitFileBytes / WriteUnitFile).
    std::function<void(const UnitState&)> onBackupComplete;
    // Called when a restore has sent the restart.
    std::function<void()> onRestoreComplete;
    // Called when the unit answered a block other than the one asked for: the transfer stops at
    // once (a backup writes nothing; a restore sends nothing more and leaves the unit holding part
    // of the backup). `detail` says which block and slot.
    std::function<void(bool restore, const std::string& detail)> onFailed;

    // TransferHandler
    void MemoryRead(std::span<const std::uint8_t> payload) override;
    void SlotBlock(std::span<const std::uint8_t> payload) override;
    void DownloadBlock(std::span<const std::uint8_t> payload) override;
    void DownloadPrepared() override;
    void HeaderWritten() override;

private:
    enum class State { Idle, Backup, Restore };

    int NextStoredSlot(int from) const;
    void SendRestoreBlock(int block, int slotIndex);
    void ContinueRestore();
    void FinishRestore();
    // False (and the transfer stopped) when `block` is not the one asked for.
    bool ExpectedBlock(int block, int slot, bool restore);

    Session& session_;
    State state_ = State::Idle;
    int uploadSlot_ = 0;
    int downloadSlot_ = 1;
    bool unitReset_ = false;  // the restore's factory default was acknowledged
    int expectedBlock_ = 0;
    UnitFileContent download_;
    std::unique_ptr<LinkTimer> uploadTimer_;
};

inline constexpr int kUploadWriteDelayMs = 300;

}  // namespace korvade
