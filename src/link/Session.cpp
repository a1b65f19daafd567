/*
 * Owns the connection to one unit and passes data between the link, the procedures and the
 * observers. Connect replaces the former link and hands the new one to the connect procedure; from
 * then on HandleFrame sends each accepted reply to a handler chosen by its command byte, and the
 * handlers send their next command back through Send. Link errors and timers end the connection
 * through CloseLink or Disconnect. CloseLink only drops the objects, while Disconnect also stops
 * the timers and polling, resets the meters and tells the observers.
 */
#include "link/Session.h"

#include <algorithm>
#include <cctype>

#include "protocol/Commands.h"
#include "protocol/DeviceId.h"
#include "protocol/Replies.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr bool kReplace = false;
}  // namespace

// The helpers and the timer callbacks keep a reference or pointer to this session, so it must stay
// at one address while they exist.
Session::Session(UnitState& unit, TimerSource& timers)
    : unit_(unit),
      timers_(timers),
      operations_(unit),
      readAll_(*this),
      pending_(*this, readAll_),
      levels_(*this),
      unlock_(*this, readAll_),
      connect_(*this, unlock_, readAll_),
      disconnectTimer_(timers.CreateTimer()),
      closeTimer_(timers.CreateTimer()),
      foreignReplyTimer_(timers.CreateTimer()) {
    operations_.SetSink(this);
    disconnectTimer_->onTimeout = [this] {
        // The link may already have gone by the time the delay ends; then there is nothing to
        // report as broken.
        if (!link_) return;
        Disconnect();
        if (scanListener_) scanListener_->ShowLinkBroken();
    };
    foreignReplyTimer_->onTimeout = [this] { DropLinksWhileScanning(); };
    closeTimer_->onTimeout = [this] { Disconnect(); };
}

Session::~Session() {
    if (link_) link_->Close();
}

void Session::AddObserver(SessionObserver* observer) { observers_.push_back(observer); }

void Session::RemoveObserver(SessionObserver* observer) {
    // Removes every registration of this pointer, so an observer added twice is gone after one
    // call.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::optional<LinkKind> Session::Kind() const {
    if (!link_) return std::nullopt;
    return link_->Kind();
}

void Session::SetState(LinkState state) {
    state_ = state;
    Notify([state](SessionObserver& o) { o.LinkStateChanged(state); });
}

bool Session::Connect(std::unique_ptr<Transport> transport) {
    // Set directly rather than through SetState, so replacing a link does not announce an offline
    // state in between.
    state_ = LinkState::Offline;
    CloseLink();
    transport_ = std::move(transport);
    transport_->onLog = [this](const std::string& line) {
        Notify([&line](SessionObserver& o) { o.TrafficLine(line); });
    };
    link_ = std::make_unique<LinkProcessor>(*transport_, timers_, deviceId_);
    link_->onFrame = [this](const Bytes& frame) { HandleFrame(frame); };
    link_->onError = [this](int code) { HandleLinkError(code); };
    link_->SetPatience(minTimeoutMs_, minRetries_);
    openError_.clear();
    linkEndReason_.clear();
    // The new link numbers its frames from the start, so a first-frame number kept from the old
    // link would make HandleAck ignore valid answers.
    pending_.NewLink();
    // Whether anything came back at all, also bytes that never make a frame.
    transport_->onReceived = [this, deliver = transport_->onReceived](std::span<const std::uint8_t> bytes) {
        if (!bytes.empty()) bytesArrived_ = true;
        if (deliver) deliver(bytes);
    };
    if (!link_->Open()) {
        // Taken before CloseLink destroys the transport that holds the text.
        openError_ = transport_->ErrorText();
        CloseLink();
        return false;
    }
    connect_.Begin(*link_);
    return true;
}

// Ends the link without telling observers. The link processor was built on a reference to the
// transport, so it must be destroyed first.
void Session::CloseLink() {
    if (link_) link_->Close();
    link_.reset();
    transport_.reset();
    if (state_ == LinkState::Connecting) state_ = LinkState::Offline;  // an attempt abandoned
}

// Returns the session to its offline state, and may be called with no link open. Observers hear of
// it last, when timers, polling and meters have been dealt with.
void Session::Disconnect() {
    CloseLink();
    state_ = LinkState::Offline;  // reported below, once the meters are reset
    pending_.ForgetStoringName();  // a store the unit never confirmed names nothing
    disconnectTimer_->Stop();
    closeTimer_->Stop();
    unlock_.Stop();
    StopLevelPolling();
    ResetMeters();
    levels_.ForgetFirstReply();
    SetState(LinkState::Offline);
}

void Session::ScheduleDisconnect() { disconnectTimer_->Start(kDisconnectDelayMs); }

void Session::DisconnectAfter(int ms) { closeTimer_->Start(ms); }

// Gives four upper-case bytes: "ab1" becomes 'A', 'B', '1' and 0, and characters after the fourth
// are dropped. The cast to unsigned char is needed because toupper is undefined for negative
// values.
std::array<std::uint8_t, 4> LockCodeBytes(const std::string& code) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < code.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(code[i])));
    return bytes;
}

void Session::SendCommand(const Message& command, bool append) {
    // Without a link the command is dropped silently, so callers need not check first.
    if (!link_) return;
    link_->Enqueue(command.BuildFrame(), append);
}

void Session::Send(std::uint8_t command, bool append) { SendCommand(PlainCommand(deviceId_, command), append); }

void Session::Send(std::uint8_t command, std::uint8_t data, bool append) {
    SendCommand(PlainCommand(deviceId_, command, data), append);
}

void Session::SetDeviceId(int id) {
    // An unchanged or invalid id is ignored, which also keeps observers from hearing of a change
    // that did not happen.
    if (id == deviceId_ || !IsValidDeviceId(id)) return;
    deviceId_ = static_cast<std::uint8_t>(id);
    if (link_) link_->SetDeviceId(deviceId_);
    Notify([id](SessionObserver& o) { o.DeviceIdChanged(id); });
}

void Session::SetTimeout(int ms) {
    if (link_) link_->SetTimeout(ms);
}

void Session::SetPatience(int minTimeoutMs, int minRetries) {
    // Kept in the session as well, because Connect applies the values to each new link; SetTimeout
    // and SetGraceCount reach only the link open now.
    minTimeoutMs_ = minTimeoutMs;
    minRetries_ = minRetries;
    if (link_) link_->SetPatience(minTimeoutMs, minRetries);
}

void Session::SetGraceCount(int count) {
    if (link_) link_->SetGraceCount(count);
}

void Session::SetCurrentPresetNumber(int number) {
    currentPreset_ = number;
    Notify([number](SessionObserver& o) { o.PresetNumberChanged(number); });
}

void Session::StartLevelPolling() { levels_.Start(); }
void Session::StopLevelPolling() { levels_.Stop(); }
bool Session::LevelPolling() const { return levels_.Active(); }
void Session::ResetMeters() { levels_.Reset(); }

void Session::ShowProgress(const std::string& statusKey, int position, int maximum) {
    progress_ = Progress{statusKey, position, maximum, true};
    Notify([this](SessionObserver& o) { o.ProgressChanged(progress_); });
}

void Session::SetProgressPosition(int position) {
    // Held within 0 and the current maximum, so position 12 of 9 shows as 9.
    progress_.position = std::clamp(position, 0, progress_.maximum);
    Notify([this](SessionObserver& o) { o.ProgressChanged(progress_); });
}

void Session::HideProgress() {
    // A hidden display stays quiet, so handlers may call this at the end of a procedure without
    // knowing whether progress was shown.
    if (!progress_.visible) return;
    progress_.visible = false;
    Notify([this](SessionObserver& o) { o.ProgressChanged(progress_); });
}

void Session::NotifySlotName(int presetNumber, const std::string& name14) {
    Notify([&](SessionObserver& o) { o.SlotNameChanged(presetNumber, name14); });
}

void Session::NotifyRecordReplaced() {
    Notify([](SessionObserver& o) { o.RecordReplaced(); });
}

void Session::NotifyTraffic(const std::string& line) {
    Notify([&line](SessionObserver& o) { o.TrafficLine(line); });
}

void Session::NotifyInformation(std::string_view keyOrText) {
    Notify([keyOrText](SessionObserver& o) { o.Information(keyOrText); });
}

void Session::HandleLinkError(int code) {
    // Copied first, since both branches below may destroy the transport. Plain silence leaves the
    // reason as it was, empty after Connect.
    if (code != linkerror::NoAnswer && transport_) linkEndReason_ = transport_->ErrorText();
    // The link ends before the unit answered its first frame: by silence, or by the unit (or
    // whatever listens there) closing the connection. Either way this attempt is over now.
    if (state_ == LinkState::Connecting) {
        CloseLink();
        if (scanListener_) scanListener_->ScanResult(false);
        return;
    }
    if (LinkConnected()) {
        Disconnect();
        HideProgress();
        if (scanListener_) scanListener_->ShowLinkBroken();
        Notify([](SessionObserver& o) { o.LinkBroken(); });
    }
}

// Runs from the foreign-reply timer. Outside a search it leaves the link open; during one, a reply
// with another device id counts as a failed attempt.
void Session::DropLinksWhileScanning() {
    if (!scanListener_ || !scanListener_->Scanning()) return;
    CloseLink();
    if (scanListener_) scanListener_->ScanResult(false);
}

void Session::HandleFrame(const Bytes& frame) {
    Message reply = Message::Decode(frame);
    // Counts every decoded frame, including those rejected below for their device id.
    ++framesReceived_;
    if (!link_) return;
    LinkKind kind = link_->Kind();
    const bool wellFormed = IsWellFormedFrame(frame);
    if (wellFormed) wellFormedArrived_ = true;
    if (kind != LinkKind::Usb && reply.deviceId != deviceId_) {
        // Stray bytes that happen to make up a frame name no unit.
        if (wellFormed) foreignId_ = reply.deviceId;
        // The timer lets this frame callback return before the link that is delivering the frame
        // can be destroyed.
        foreignReplyTimer_->Start(1);
        return;
    }
    // Over USB the session takes on the id found in the reply instead of rejecting a different
    // one, so later commands carry it.
    if (kind == LinkKind::Usb) SetDeviceId(reply.deviceId);

    switch (reply.command) {
        // The number of the answered frame lets the pending procedure tell its own acknowledgement
        // from one for an earlier frame.
        case cmd::Ack: pending_.HandleAck(link_->AnsweredFrame()); break;
        case cmd::OpenLink: connect_.HandleOpened(*link_); break;
        case cmd::Identity: connect_.HandleIdentity(reply); break;
        case cmd::Status: connect_.HandleStatus(reply); break;
        case cmd::SlotStatus: readAll_.HandleSlotStatus(reply); break;
        case cmd::ActivePreset: readAll_.HandleActivePreset(reply); break;
        case cmd::SlotName: readAll_.HandleSlotName(reply); break;
        case cmd::BlockReply: readAll_.HandleBlock(reply); break;
        case cmd::ReadEeprom:
            // Transfer replies count only while a transfer is attached; otherwise they are
            // dropped.
            if (transfer_) transfer_->MemoryRead(reply.payload);
            break;
        case cmd::ReadSlotBlock:
            if (transfer_) transfer_->SlotBlock(reply.payload);
            break;
        case cmd::Download:
            if (transfer_) transfer_->DownloadBlock(reply.payload);
            break;
        case cmd::PassSubmit: unlock_.HandleVerdict(reply.payload); break;
        case cmd::Levels:
            levels_.HandleReply(reply.payload);
            // Cleared at once, so only the first levels reply after the flag was set sends the
            // poll and hides the progress; later ones just update the levels.
            if (loadAwaitsLevels_) {
                loadAwaitsLevels_ = false;
                Send(cmd::Poll, kReplace);
                HideProgress();
            }
            break;
        default: break;  // replies without a handler are ignored
    }
}

void Session::SubmitUnlockCode(const std::string& code) { unlock_.Submit(code); }

void Session::CancelUnlock() { unlock_.Cancel(); }

}  // namespace korvade
