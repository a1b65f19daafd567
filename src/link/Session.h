#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/ConnectSequence.h"
#include "link/LevelPoller.h"
#include "link/LinkProcessor.h"
#include "link/LinkTimer.h"
#include "link/PendingProcedure.h"
#include "link/ReadAllChain.h"
#include "link/ScanListener.h"
#include "link/SessionObserver.h"
#include "link/Transport.h"
#include "link/UnlockExchange.h"
#include "model/CommandSink.h"
#include "model/UnitState.h"
#include "model/ParameterOperations.h"

namespace korvade {

// Named time-outs of the session.
namespace sessiontiming {
inline constexpr int kOpeningTimeoutMs = 100;
inline constexpr int kIdentityTimeoutMs = 5000;
inline constexpr int kUsbOnlineTimeoutMs = 5000;
inline constexpr int kOnlineTimeoutMs = 1000;  // serial and network
inline constexpr int kNetworkOpeningTimeoutMs = 4000;
inline constexpr int kSerialOpeningRetries = 0;
inline constexpr int kUsbOpeningRetries = 3;
inline constexpr int kNetworkOpeningRetries = 0;
inline constexpr int kReadTimeoutMs = 5000;
inline constexpr int kProcedureTimeoutMs = 10000;
inline constexpr int kLevelPollMs = 300;
inline constexpr int kUnlockDelayMs = 1000;
inline constexpr int kUnlockCheckMs = 100;
inline constexpr int kUnlockChecks = 30;  // a verdict is awaited for 31 checks
inline constexpr int kDisconnectDelayMs = 300;
}  // namespace sessiontiming

// The model string every accepted unit begins with.
inline constexpr char kModelFamily[] = "KORVADE";
inline constexpr char kModelVersion[] = "KORVADE V010";

// Fixed texts of the unlock exchange (shown as they are, in every language).
inline constexpr char kPasswordErrorText[] = "Password Error!!";
inline constexpr char kCheckTimeOutText[] = "Check Time Out!";

// A four-character lock or unlock code as it travels: letters in capitals, a shorter code completed
// with zero bytes, a longer one cut to four.
std::array<std::uint8_t, 4> LockCodeBytes(const std::string& code);

// Hooks a whole-unit transfer (backup or restore) plugs into the reply handling.
class TransferHandler {
public:
    virtual ~TransferHandler() = default;
    virtual void MemoryRead(std::span<const std::uint8_t> payload) = 0;    // reply 0x19
    virtual void SlotBlock(std::span<const std::uint8_t> payload) = 0;     // reply 0x28
    virtual void DownloadBlock(std::span<const std::uint8_t> payload) = 0; // reply 0x25
    virtual void DownloadPrepared() = 0;  // acknowledgement with DownloadPrepare
    virtual void HeaderWritten() = 0;     // acknowledgement with DownloadHeader
};

// The editor's side of a connection: the one outgoing path, the dispatch of every reply and the
// pending-operation machine. Its parts do the rest: the connect-and-identify sequence, the read-all
// chain, the unlock exchange and the level poll. It holds at most one open link, and its state is one
// LinkState. It reports everything through SessionObserver and never touches a window. Sessions share
// nothing: several may live in one process, each on its own link.
class Session : public CommandSink {
public:
    Session(UnitState& unit, TimerSource& timers);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void AddObserver(SessionObserver* observer);
    void RemoveObserver(SessionObserver* observer);

    UnitState& Unit() { return unit_; }
    TimerSource& Timers() { return timers_; }
    ParameterOperations& Operations() { return operations_; }

    // Opens a link over the transport and sends 0x10 (the first frame of every connection).
    // False when the transport cannot be opened (the link is then dropped).
    bool Connect(std::unique_ptr<Transport> transport);
    // Closes and drops the open link, if any, without going off line (a scan attempt abandoned).
    void CloseLink();
    // Closes the link and returns the editor to the off-line state.
    void Disconnect();
    // After the unit was rejected or asked to restart: drops the link 300 ms later.
    void ScheduleDisconnect();
    // Goes off line `ms` later (after a lock), without reporting a broken link.
    void DisconnectAfter(int ms);

    // CommandSink: the only outgoing path. Without a link the command is dropped.
    void SendCommand(const Message& command, bool append) override;
    std::uint8_t CurrentDeviceId() const override { return deviceId_; }
    // Ignored when equal to the current id or outside 1..250.
    void SetDeviceId(int id);

    // The open link's settings (no effect without a link).
    void SetTimeout(int ms);
    void SetGraceCount(int count);
    // A floor under the link's time-outs and re-sends (LinkProcessor::SetPatience), for this link
    // and every later one; {0, 0} keeps the protocol's own values.
    void SetPatience(int minTimeoutMs, int minRetries);
    // Why the last Connect could not open its transport ("" when it could, or when it gave no reason).
    const std::string& OpenError() const { return openError_; }
    // Why the last link ended by an error of its transport ("the unit closed the connection"); empty
    // when it ended otherwise (no answer, closed by the editor) or has not ended.
    const std::string& LinkEndReason() const { return linkEndReason_; }
    // Frames received from any unit since the session began (a sign of life while waiting).
    std::uint64_t FramesReceived() const { return framesReceived_; }

    bool HasLink() const { return link_ != nullptr; }
    // Where the open link leads (Transport::Where); empty without a link.
    std::string LinkWhere() const { return transport_ ? transport_->Where() : std::string(); }
    // A link is open and every frame given to it has been answered.
    bool Idle() const { return link_ && !link_->Busy() && link_->Queued() == 0; }
    // Frames waiting behind the one in flight.
    std::size_t QueuedFrames() const { return link_ ? link_->Queued() : 0; }
    std::optional<LinkKind> Kind() const;
    // Where the connection stands. Connected holds from the unit's first answer on (Online too).
    LinkState State() const { return state_; }
    bool LinkConnecting() const { return state_ == LinkState::Connecting; }
    bool LinkConnected() const { return state_ == LinkState::Connected || state_ == LinkState::Online; }
    bool LinkOnline() const { return state_ == LinkState::Online; }
    std::string ModelString() const { return connect_.Model(); }
    // The id of the last well-formed reply (see IsWellFormedFrame) that came from another device id
    // than the current one, if any.
    std::optional<int> ForeignDeviceId() const { return foreignId_; }
    void ForgetForeignDeviceId() { foreignId_.reset(); }
    // Bytes came back on some link, but never one well-formed frame: what answered does not speak
    // the unit's protocol (another service on that port, a device of another kind, line noise).
    bool OnlyStrayBytesArrived() const { return bytesArrived_ && !wellFormedArrived_; }

    PendingOperation Pending() const { return pending_.Current(); }
    // A procedure begins: only answers to frames handed to the link from now on advance it (the
    // acknowledgement of a poll queued or under way when it began is not the procedure's).
    void SetPending(PendingOperation op) { pending_.Begin(op, link_ ? link_->FramesHandedIn() + 1 : 0); }
    // The name a store in flight gives its slot (CurrentPresetNumber): the slot, its flag and the
    // record take it once the unit confirmed the store, and never when the store broke off.
    void SetStoringName(const std::array<std::uint8_t, rec::kPresetNameSize>& name) { pending_.SetStoringName(name); }
    int CurrentPresetNumber() const { return currentPreset_; }
    void SetCurrentPresetNumber(int number);
    int SourceSwitchAvailable() const { return connect_.SourceSwitch(); }
    // The load procedure has queued a whole preset: the next level reply shows the unit took every
    // frame before it, and the session then sends a poll and hides the progress window.
    void AwaitLoadTaken() { loadAwaitsLevels_ = true; }
    // A load still waits for that level reply.
    bool LoadTakenAwaited() const { return loadAwaitsLevels_; }
    void SetTransferHandler(TransferHandler* handler) { transfer_ = handler; }

    void StartLevelPolling();
    void StopLevelPolling();
    bool LevelPolling() const;
    void ResetMeters();
    const LevelState& Levels() const { return levels_.Levels(); }

    // The unlock exchange: submits a code (letters upper-cased, shorter codes completed with zero
    // bytes) and waits up to 31 checks of 100 ms for the unit's verdict.
    void SubmitUnlockCode(const std::string& code);
    // Gives up on a locked unit: disconnects.
    void CancelUnlock();

    // Shows the progress window state to observers.
    void ShowProgress(const std::string& statusKey, int position, int maximum);
    void SetProgressPosition(int position);
    void HideProgress();
    const Progress& CurrentProgress() const { return progress_; }

    // Reports made on behalf of the procedures.
    void NotifySlotName(int presetNumber, const std::string& name14);
    void NotifyRecordReplaced();
    void NotifyInformation(std::string_view keyOrText);
    // A traffic-log line of something beside the open link (discovery's answers).
    void NotifyTraffic(const std::string& line);

    // Reply handling and link errors (called by the link; public for tests).
    void HandleFrame(const Bytes& frame);
    void HandleLinkError(int code);

    // Who hears how connection attempts end (one at a time; null for none).
    void SetScanListener(ScanListener* listener) { scanListener_ = listener; }
    ScanListener* CurrentScanListener() const { return scanListener_; }

private:
    friend class ConnectSequence;
    friend class LevelPoller;
    friend class PendingProcedure;
    friend class ReadAllChain;
    friend class UnlockExchange;

    template <typename F>
    void Notify(F f) {
        for (SessionObserver* o : std::vector<SessionObserver*>(observers_)) f(*o);
    }
    void SetState(LinkState state);
    void Send(std::uint8_t command, bool append);
    void Send(std::uint8_t command, std::uint8_t data, bool append);
    void DropLinksWhileScanning();

    UnitState& unit_;
    TimerSource& timers_;
    ParameterOperations operations_;
    std::vector<SessionObserver*> observers_;

    std::unique_ptr<Transport> transport_;
    std::unique_ptr<LinkProcessor> link_;
    ReadAllChain readAll_;
    PendingProcedure pending_;
    LevelPoller levels_;
    UnlockExchange unlock_;
    ConnectSequence connect_;
    std::unique_ptr<LinkTimer> disconnectTimer_;
    std::unique_ptr<LinkTimer> closeTimer_;
    std::unique_ptr<LinkTimer> foreignReplyTimer_;  // drops the links of a scan a foreign reply came on

    std::uint8_t deviceId_ = 1;
    int minTimeoutMs_ = 0;
    int minRetries_ = 0;
    std::uint64_t framesReceived_ = 0;
    std::string openError_;
    std::string linkEndReason_;
    LinkState state_ = LinkState::Offline;
    std::optional<int> foreignId_;
    bool bytesArrived_ = false;
    bool wellFormedArrived_ = false;
    int currentPreset_ = 0;
    bool loadAwaitsLevels_ = false;
    Progress progress_;
    TransferHandler* transfer_ = nullptr;
    ScanListener* scanListener_ = nullptr;
};

}  // namespace korvade
