#include "link/Session.h"

#include <algorithm>
#include <cctype>

#include "model/Levels.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr bool kAppend = true;
constexpr bool kReplace = false;
constexpr int kReadProgressMax = 9;
}  // namespace

Session::Session(UnitState& unit, TimerSource& timers)
    : unit_(unit),
      timers_(timers),
      operations_(unit),
      levelTimer_(timers.CreateTimer()),
      unlockTimer_(timers.CreateTimer()),
      checkTimer_(timers.CreateTimer()),
      cmdTimer_(timers.CreateTimer()),
      disconnectTimer_(timers.CreateTimer()),
      closeTimer_(timers.CreateTimer()),
      comScanTimer_(timers.CreateTimer()) {
    operations_.SetSink(this);
    levelTimer_->onTimeout = [this] {
        levelTimer_->Start(kLevelPollMs);
        Send(cmd::Levels, kReplace);
    };
    unlockTimer_->onTimeout = [this] {
        if (pending_ == PendingOperation::Unlock) Notify([](SessionObserver& o) { o.UnlockNeeded(); });
    };
    checkTimer_->onTimeout = [this] { UnlockCheck(); };
    cmdTimer_->onTimeout = [this] {
        Send(cmd::SlotStatus, kReplace);  // starts the read-all chain
        Notify([](SessionObserver& o) { o.UnlockFinished(true); });
    };
    disconnectTimer_->onTimeout = [this] {
        if (!link_) return;
        Disconnect();
        if (scanListener_) scanListener_->ShowLinkBroken();
    };
    comScanTimer_->onTimeout = [this] { DropLinksWhileScanning(); };
    closeTimer_->onTimeout = [this] { Disconnect(); };
}

Session::~Session() {
    if (link_) link_->Close();
}

void Session::AddObserver(SessionObserver* observer) { observers_.push_back(observer); }

void Session::RemoveObserver(SessionObserver* observer) {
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
    pendingFrom_ = 0;
    // Whether anything came back at all, also bytes that never make a frame.
    transport_->onReceived = [this, deliver = transport_->onReceived](std::span<const std::uint8_t> bytes) {
        if (!bytes.empty()) bytesArrived_ = true;
        if (deliver) deliver(bytes);
    };
    if (!link_->Open()) {
        openError_ = transport_->ErrorText();
        CloseLink();
        return false;
    }
    switch (link_->Kind()) {
        case LinkKind::Serial:
            link_->SetTimeout(kOpeningTimeoutMs);
            link_->SetRetries(kSerialOpeningRetries);
            break;
        case LinkKind::Usb:
            link_->SetTimeout(kOpeningTimeoutMs);
            link_->SetRetries(kUsbOpeningRetries);
            break;
        case LinkKind::Network:
            link_->SetTimeout(kNetworkOpeningTimeoutMs);
            link_->SetRetries(kNetworkOpeningRetries);
            break;
    }
    SetState(LinkState::Connecting);
    Send(cmd::OpenLink, kAppend);
    return true;
}

void Session::CloseLink() {
    if (link_) link_->Close();
    link_.reset();
    transport_.reset();
    if (state_ == LinkState::Connecting) state_ = LinkState::Offline;  // an attempt abandoned
}

void Session::Disconnect() {
    CloseLink();
    state_ = LinkState::Offline;  // reported below, once the meters are reset
    storingName_.reset();  // a store the unit never confirmed names nothing
    disconnectTimer_->Stop();
    closeTimer_->Stop();
    unlockTimer_->Stop();
    checkTimer_->Stop();
    cmdTimer_->Stop();
    StopLevelPolling();
    ResetMeters();
    firstLevelMark_ = true;
    SetState(LinkState::Offline);
}

void Session::ScheduleDisconnect() { disconnectTimer_->Start(kDisconnectDelayMs); }

void Session::DisconnectAfter(int ms) { closeTimer_->Start(ms); }

std::array<std::uint8_t, 4> LockCodeBytes(const std::string& code) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < code.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(code[i])));
    return bytes;
}

void Session::SendCommand(const Message& command, bool append) {
    if (!link_) return;
    link_->Enqueue(command.BuildFrame(), append);
}

void Session::Send(std::uint8_t command, bool append) { SendCommand(PlainCommand(deviceId_, command), append); }

void Session::Send(std::uint8_t command, std::uint8_t data, bool append) {
    SendCommand(PlainCommand(deviceId_, command, data), append);
}

void Session::SetDeviceId(int id) {
    if (id == deviceId_ || id < 1 || id > 250) return;
    deviceId_ = static_cast<std::uint8_t>(id);
    if (link_) link_->SetDeviceId(deviceId_);
    Notify([id](SessionObserver& o) { o.DeviceIdChanged(id); });
}

void Session::SetTimeout(int ms) {
    if (link_) link_->SetTimeout(ms);
}

void Session::SetPatience(int minTimeoutMs, int minRetries) {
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

void Session::StartLevelPolling() { levelTimer_->Start(kLevelPollMs); }
void Session::StopLevelPolling() { levelTimer_->Stop(); }
bool Session::LevelPolling() const { return levelTimer_->IsActive(); }

void Session::ResetMeters() {
    levels_ = LevelState{};
    Notify([](SessionObserver& o) { o.MetersReset(); });
}

void Session::ShowProgress(const std::string& statusKey, int position, int maximum) {
    progress_ = Progress{statusKey, position, maximum, true};
    Notify([this](SessionObserver& o) { o.ProgressChanged(progress_); });
}

void Session::SetProgressPosition(int position) {
    progress_.position = std::clamp(position, 0, progress_.maximum);
    Notify([this](SessionObserver& o) { o.ProgressChanged(progress_); });
}

void Session::HideProgress() {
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

void Session::DropLinksWhileScanning() {
    if (!scanListener_ || !scanListener_->Scanning()) return;
    CloseLink();
    if (scanListener_) scanListener_->ScanResult(false);
}

void Session::HandleFrame(const Bytes& frame) {
    Message reply = Message::Decode(frame);
    ++framesReceived_;
    if (!link_) return;
    LinkKind kind = link_->Kind();
    const bool wellFormed = IsWellFormedFrame(frame);
    if (wellFormed) wellFormedArrived_ = true;
    if (kind != LinkKind::Usb && reply.deviceId != deviceId_) {
        // Stray bytes that happen to make up a frame name no unit.
        if (wellFormed) foreignId_ = reply.deviceId;
        comScanTimer_->Start(1);
        return;
    }
    if (kind == LinkKind::Usb) SetDeviceId(reply.deviceId);

    switch (reply.command) {
        case cmd::Ack:
            // An answer to a frame sent before the pending procedure began is not its answer.
            if (link_->AnsweredFrame() >= pendingFrom_) HandleAck();
            break;
        case cmd::OpenLink:
            link_->SetTimeout(kOpeningTimeoutMs);
            SetState(LinkState::Connected);
            Send(cmd::Identity, kAppend);
            link_->SetPollSuspended(false);
            link_->SetRetries(1);
            link_->SetTimeout(kIdentityTimeoutMs);
            break;
        case cmd::Identity: HandleIdentity(reply); break;
        case cmd::Status: HandleStatus(reply); break;
        case cmd::SlotStatus: HandleSlotStatus(reply); break;
        case cmd::ActivePreset: HandleActivePreset(reply); break;
        case cmd::SlotName: HandleSlotName(reply); break;
        case cmd::BlockReply: HandleBlock(reply); break;
        case cmd::ReadEeprom:
            if (transfer_) transfer_->MemoryRead(reply.payload);
            break;
        case cmd::ReadSlotBlock:
            if (transfer_) transfer_->SlotBlock(reply.payload);
            break;
        case cmd::Download:
            if (transfer_) transfer_->DownloadBlock(reply.payload);
            break;
        case cmd::PassSubmit:
            if (auto verdict = ReadUnlockResult(reply.payload)) unlockVerdict_ = *verdict;
            break;
        case cmd::Levels:
            ShowLevels(reply.payload);
            if (loadAwaitsLevels_) {
                loadAwaitsLevels_ = false;
                Send(cmd::Poll, kReplace);
                HideProgress();
            }
            break;
        default: break;  // replies without a handler are ignored
    }
}

void Session::HandleAck() {
    PendingOperation op = pending_;
    pending_ = PendingOperation::None;
    switch (op) {
        case PendingOperation::Recall:
            SetTimeout(kReadTimeoutMs);
            Send(cmd::ReadBlock, 0, kAppend);
            break;
        case PendingOperation::StoreName:
            SetTimeout(kProcedureTimeoutMs);
            Send(cmd::Store, static_cast<std::uint8_t>(currentPreset_), kAppend);
            SetProgressPosition(1);
            pending_ = PendingOperation::Store;
            break;
        case PendingOperation::Store:
            if (storingName_ && currentPreset_ >= 1 && currentPreset_ <= static_cast<int>(kUserSlots)) {
                unit_.slotFlags[static_cast<std::size_t>(currentPreset_ - 1)] = 1;
                std::copy(storingName_->begin(), storingName_->end(), unit_.record.PresetName().begin());
                NotifySlotName(currentPreset_, std::string(storingName_->begin(), storingName_->end()));
            }
            storingName_.reset();
            SetProgressPosition(progress_.maximum);
            Send(cmd::Poll, kReplace);
            HideProgress();
            StartLevelPolling();
            Notify([](SessionObserver& o) { o.ReadFinished(); });
            break;
        case PendingOperation::FactoryReset:
        case PendingOperation::CopyOrLink:
            SetTimeout(kReadTimeoutMs);
            Send(cmd::SlotStatus, kAppend);
            break;
        case PendingOperation::UploadSelect:
            SetTimeout(kReadTimeoutMs);
            Send(cmd::ReadSlotBlock, 0, kAppend);
            break;
        case PendingOperation::DownloadPrepare:
            pending_ = PendingOperation::DownloadHeader;
            if (transfer_) transfer_->DownloadPrepared();
            break;
        case PendingOperation::DownloadHeader:
            if (transfer_) transfer_->HeaderWritten();
            break;
        default: break;
    }
}

void Session::RejectUnit(const char* infoKey) {
    SendCommand(PlainCommand(kRejectDeviceId, cmd::Reject), kAppend);
    link_->SetPollSuspended(true);
    Notify([infoKey](SessionObserver& o) { o.Information(infoKey); });
    state_ = LinkState::Offline;  // reported when the link is dropped
    ScheduleDisconnect();
}

void Session::HandleIdentity(const Message& reply) {
    if (scanListener_) scanListener_->ScanResult(true);
    model_ = ReadModelString(reply.payload);
    if (model_.compare(0, 7, kModelFamily) != 0 || model_.size() < 7) {
        RejectUnit("SID_INFO_ERROR_UNIT");
        return;
    }
    if (model_.size() < 12 || model_.compare(0, 12, kModelVersion) != 0) {
        RejectUnit("SID_INFO_ERROR_VERSION");
        return;
    }
    SetState(LinkState::Online);
    link_->SetTimeout(link_->Kind() == LinkKind::Usb ? kUsbOnlineTimeoutMs : kOnlineTimeoutMs);
    Send(cmd::Status, kAppend);
}

void Session::HandleStatus(const Message& reply) {
    UnitStatus status = ReadUnitStatus(reply.payload);
    sourceSwitch_ = status.sourceSwitch;
    if (status.locked) {
        pending_ = PendingOperation::Unlock;
        unlockTimer_->Start(kUnlockDelayMs);
        return;
    }
    Send(cmd::SlotStatus, kReplace);
}

void Session::HandleSlotStatus(const Message& reply) {
    unit_.slotFlags = ReadSlotFlags(reply.payload);
    Notify([](SessionObserver& o) { o.SlotNamesReset(); });
    Send(cmd::ActivePreset, kAppend);
    ShowProgress("SID_UPLOAD_PARAMETER", 0, kReadProgressMax);
}

void Session::HandleActivePreset(const Message& reply) {
    SetCurrentPresetNumber(reply.payload.empty() ? 0 : reply.payload[0]);
    Send(cmd::SlotName, 0, kAppend);
}

void Session::HandleSlotName(const Message& reply) {
    auto name = ReadSlotName(reply.payload);
    if (!name || name->index >= 31) return;  // ends the name loop
    int preset = name->index + 1;
    std::string text(name->name.begin(), name->name.end());
    Notify([&](SessionObserver& o) { o.SlotNameChanged(preset, text); });
    if (preset == currentPreset_) std::copy(text.begin(), text.end(), unit_.record.PresetName().begin());
    if (preset > 29) {
        Send(cmd::ReadBlock, 0, kAppend);
    } else {
        Send(cmd::SlotName, static_cast<std::uint8_t>(name->index + 1), kAppend);
    }
}

void Session::HandleBlock(const Message& reply) {
    if (reply.payload.empty()) return;
    int block = reply.payload[0];
    unit_.StoreBlock(reply.payload);
    if (block >= kLastBlock) {
        SetProgressPosition(kReadProgressMax);
        Send(cmd::Poll, kReplace);
        HideProgress();
        Notify([](SessionObserver& o) { o.RecordReplaced(); });
        StartLevelPolling();
        Notify([](SessionObserver& o) { o.ReadFinished(); });
    } else {
        SendCommand(PlainCommand(reply.deviceId, cmd::ReadBlock, static_cast<std::uint8_t>(block + 1)), kAppend);
        SetProgressPosition(block);
    }
}

void Session::ShowLevels(std::span<const std::uint8_t> payload) {
    auto reply = ReadLevels(payload);
    if (!reply) return;  // too short: no meter changes
    for (int k = 0; k < 4; ++k) {
        levels_.inputs[static_cast<std::size_t>(k)] = InputMeterPosition(reply->level[static_cast<std::size_t>(k)]);
        levels_.outputs[static_cast<std::size_t>(k)] =
            OutputMeterPosition(reply->level[static_cast<std::size_t>(k + 4)]);
        bool limiting = (reply->limiterBits >> k) & 1;
        levels_.limit[static_cast<std::size_t>(k)] = limiting && unit_.record.Comp(kInputs + k).ratio != 0;
    }
    Notify([this](SessionObserver& o) { o.LevelsChanged(levels_); });
    if (firstLevelMark_) {
        firstLevelMark_ = false;
        bool shown = sourceSwitch_ != 0;
        Notify([shown](SessionObserver& o) { o.SourceSwitchesShown(shown); });
    }
}

void Session::SubmitUnlockCode(const std::string& code) {
    SendCommand(UnlockCommand(deviceId_, LockCodeBytes(code)), kAppend);
    unlockTicks_ = 0;
    unlockVerdict_ = 255;
    checkTimer_->Start(kUnlockCheckMs);
}

void Session::UnlockCheck() {
    ++unlockTicks_;
    if (unlockVerdict_ == 0) {
        Notify([](SessionObserver& o) { o.Information(kPasswordErrorText); });
        Notify([](SessionObserver& o) { o.UnlockRefused(); });
    } else if (unlockVerdict_ == 1) {
        cmdTimer_->Start(kUnlockCheckMs);
    } else if (unlockTicks_ <= kUnlockChecks) {
        checkTimer_->Start(kUnlockCheckMs);
    } else {
        Notify([](SessionObserver& o) { o.Information(kCheckTimeOutText); });
        CancelUnlock();
    }
}

void Session::CancelUnlock() {
    checkTimer_->Stop();
    Disconnect();
    Notify([](SessionObserver& o) { o.UnlockFinished(false); });
}

}  // namespace korvade
