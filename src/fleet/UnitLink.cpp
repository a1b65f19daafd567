/*
 * Takes one unit from connecting to its end and keeps its status. Start may probe the address
 * first, Connect opens a transport for the session, and the session's callbacks then move the
 * status on until ReadFinished hands over to the procedure through onReady. Every end, whether
 * from the procedure, the session or the silence timer, passes through Succeed or Fail. The first
 * one counts: it stops the timer, closes the link and reports, and later calls return at once.
 */
#include "fleet/UnitLink.h"

#include "fleet/AddressProbe.h"
#include "fleet/UnitPlace.h"
#include "link/ConnectionTargets.h"
#include "model/Latin1.h"
#include "text/TextTables.h"

namespace korvade {

namespace {
// How often the silence guard looks whether the unit said anything.
constexpr int kSilenceCheckMs = 500;

// Removes padding at the end only; a name made up entirely of spaces and NULs becomes empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}
}  // namespace

const char* PhaseName(UnitPhase phase) {
    switch (phase) {
        case UnitPhase::Waiting: return "waiting";
        case UnitPhase::Connecting: return "connecting";
        case UnitPhase::Reading: return "reading";
        case UnitPhase::Working: return "working";
        case UnitPhase::Done: return "done";
        case UnitPhase::Failed: return "failed";
    }
    return "";
}

UnitLink::UnitLink(VenueUnit unit, const FleetTiming& timing, TimerSource& timers)
    : unit_(std::move(unit)),
      timing_(timing),
      timers_(timers),
      session_(std::make_unique<Session>(state_, timers)),
      silence_(timers.CreateTimer()) {
    targets_ = std::make_unique<ConnectionTargets>(UnitTarget(unit_, timing_.ports));
    session_->AddObserver(this);
    session_->SetDeviceId(unit_.deviceId);
    session_->SetPatience(timing_.answerTimeoutMs, timing_.retries);
    silence_->onTimeout = [this] { Heard(); };
}

// Detaches from the session before destroying it, so that its teardown cannot call into a
// half-destroyed link. The scan listener is cleared only if it is still this object.
UnitLink::~UnitLink() {
    probe_.reset();
    if (session_->CurrentScanListener() == this) session_->SetScanListener(nullptr);
    session_->RemoveObserver(this);
    session_.reset();
}

void UnitLink::Start() {
    SetStep("connecting", UnitPhase::Connecting);
    // started_ stays fixed and times the wait for a first frame; silenceStart_ moves forward
    // whenever frames arrive.
    started_ = silenceStart_ = timers_.NowMs();
    silence_->Start(kSilenceCheckMs);
    if (unit_.kind != VenueUnit::Kind::Network || !askAddress_) return Connect();
    const QHostAddress address(QString::fromStdString(unit_.host));
    // The probe takes IPv4 addresses only. A host name does not parse as an address, so it goes
    // straight to Connect, as IPv6 does.
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) return Connect();
    probe_ = std::make_unique<AddressProbe>(address, timing_.ports.udp, timers_, timing_.conflictWindowMs,
                                            timing_.probeTimeoutMs);
    probe_->Start([this](int answers) {
        // No answer at all still leads to Connect, since only a second answer proves a conflict.
        if (answers > 1) return Fail(kAddressConflict);
        Connect();
    });
}

void UnitLink::Connect() {
    // The unit may have ended while the probe was waiting.
    if (Ended(status_.phase)) return;
    std::unique_ptr<Transport> transport = targets_->MakeTargetTransport();
    if (!transport) {
        if (unit_.kind == VenueUnit::Kind::Usb) return Fail("no USB unit is plugged in");
        return Fail(targets_->HostError());
    }
    if (auto* net = dynamic_cast<NetTransport*>(transport.get()))
        net->onTcpError = [this](const std::string& error) { tcpError_ = error; };
    // Set before connecting, so that an attempt that ends early is already reported to ScanResult.
    session_->SetScanListener(this);
    if (!session_->Connect(std::move(transport))) {
        const std::string& why = session_->OpenError();
        Fail("cannot open " + unit_.Where() + (why.empty() ? "" : ": " + why));
    }
}

void UnitLink::SetStep(const std::string& step, UnitPhase phase) {
    if (Ended(status_.phase)) return;
    status_.phase = phase;
    status_.step = step;
    Report();
}

void UnitLink::Succeed(const std::string& outcome) {
    if (Ended(status_.phase)) return;
    // The phase changes before Disconnect, so callbacks caused by the disconnect find the unit
    // ended and cannot alter its outcome.
    status_.phase = UnitPhase::Done;
    status_.step.clear();
    status_.outcome = outcome;
    silence_->Stop();
    disconnectExpected_ = true;
    session_->Disconnect();
    Report();
}

// Neither reports nor ends the unit; the findings go out with the next report, so call it before
// Succeed.
void UnitLink::SetFindings(std::vector<std::string> findings) {
    status_.drifted = !findings.empty();
    status_.findings = std::move(findings);
}

void UnitLink::Fail(const std::string& reason) {
    if (Ended(status_.phase)) return;
    status_.phase = UnitPhase::Failed;
    status_.outcome = reason;
    // Asked before the link is closed. A note is appended after a semicolon, as in "link broken;
    // NOTE".
    if (failureNote) {
        const std::string note = failureNote();
        if (!note.empty()) status_.outcome += "; " + note;
    }
    silence_->Stop();
    // A probe still waiting is left to end on its own (Connect then does nothing): this may run
    // from its own callback.
    disconnectExpected_ = true;
    if (session_->HasLink()) session_->Disconnect();
    Report();
}

void UnitLink::Report() {
    if (onStatus) onStatus(status_);
}

// Applies two limits at each check: a short one for a network host that has never sent a frame,
// and a longer one, for every kind of unit, since the last new frame. With the default timing
// these are 4.5 s and 30 s.
void UnitLink::Heard() {
    if (Ended(status_.phase)) return;
    const std::uint64_t frames = session_->FramesReceived();
    const std::int64_t now = timers_.NowMs();
    if (frames == 0 && unit_.kind == VenueUnit::Kind::Network && now - started_ >= timing_.hostSilenceMs) {
        const std::string why = !tcpError_.empty() ? "TCP port " + std::to_string(timing_.ports.tcp) + ": " + tcpError_
                                                   : "no answer on TCP port " + std::to_string(timing_.ports.tcp) +
                                                         " or UDP port " + std::to_string(timing_.ports.udp);
        // Rounds up to whole seconds: 4500 ms gives (4500 + 999) / 1000 = 5, so the text says 5 s.
        return Fail("nothing answered at " + unit_.host + " within " + std::to_string((timing_.hostSilenceMs + 999) / 1000) +
                    " s (" + why + ")");
    }
    // Any change in the frame count restarts the wait, whatever the frames contained.
    if (frames != framesHeard_) {
        framesHeard_ = frames;
        silenceStart_ = now;
    } else if (now - silenceStart_ >= timing_.silenceMs) {
        return Fail("the unit said nothing for " + std::to_string(timing_.silenceMs / 1000) + " s");
    }
    silence_->Start(kSilenceCheckMs);
}

// Gives the most specific reason available: the link's own end first, then a unit with another id,
// then unintelligible bytes, and last the plain lack of an answer.
void UnitLink::ScanResult(bool found) {
    if (found) return;
    if (const std::string& reason = session_->LinkEndReason(); !reason.empty())
        return Fail(reason + " before the unit answered");
    const std::string asId = "no unit answered as device id " + std::to_string(unit_.deviceId);
    if (auto id = session_->ForeignDeviceId())
        return Fail(asId + " (a unit with id " + std::to_string(*id) + " answered)");
    if (session_->OnlyStrayBytesArrived()) return Fail(asId + " (something answered, but not in the unit's protocol)");
    Fail(asId);
}

void UnitLink::LinkStateChanged(LinkState state) {
    if (state == LinkState::Online) {
        // The search is over once the unit is on line; later trouble comes through LinkBroken or
        // the silence check instead.
        session_->SetScanListener(nullptr);
        status_.identity.model = session_->ModelString();
        status_.identity.deviceId = session_->CurrentDeviceId();
        SetStep("reading", UnitPhase::Reading);
    }
    // Needs all of these: the link is really gone, the procedure has begun and the drop was
    // expected. This is how a restore learns that the unit restarts.
    if (state == LinkState::Offline && !session_->HasLink() && ready_ && disconnectExpected_ && onDisconnected)
        onDisconnected();
}

// Refreshes the identity after every read, but calls onReady only after the first.
void UnitLink::ReadFinished() {
    status_.identity.activePreset = session_->CurrentPresetNumber();
    status_.identity.presetName = Trimmed(NameUtf8(state_.record.PresetName()));
    if (ready_) return;  // a later read belongs to the procedure
    ready_ = true;
    if (onReady) onReady();
}

void UnitLink::SlotNameChanged(int presetNumber, const std::string& name14) {
    // Names of slots other than the active one are skipped. Without a handler the identity is left
    // for ReadFinished to fill in.
    if (ready_ || presetNumber != session_->CurrentPresetNumber() || !onActivePresetNamed) return;
    status_.identity.activePreset = presetNumber;
    status_.identity.presetName = Trimmed(NameUtf8(name14));
    onActivePresetNamed();
}

void UnitLink::ProgressChanged(const Progress& progress) {
    // Progress before ready_ belongs to the link's own first read and is not passed to the
    // procedure.
    if (ready_ && onProgress) onProgress(progress);
}

// Any message from the session ends the unit as failed. Keys that begin with SID_ are turned into
// their English text, and other text is used unchanged.
void UnitLink::Information(std::string_view keyOrText) {
    const std::string text = keyOrText.starts_with("SID_") ? std::string(LookupText(language::English, keyOrText))
                                                           : std::string(keyOrText);
    Fail(text);
}

void UnitLink::UnlockNeeded() {
    // The identity is filled in before the unit ends, because both ends below report it with the
    // status.
    status_.identity.locked = true;
    status_.identity.model = session_->ModelString();
    status_.identity.deviceId = session_->CurrentDeviceId();
    if (lockedIsResult_) return Succeed("locked");
    Fail("the unit is locked; unlock it with: korvade unlock CODE");
}

void UnitLink::LinkBroken() {
    // Set by ExpectDisconnect and by both ends, so closing the link on purpose is not taken for a
    // fault.
    if (disconnectExpected_) return;
    const std::string& reason = session_->LinkEndReason();
    Fail(reason.empty() ? "link broken" : "link broken: " + reason);
}

}  // namespace korvade
