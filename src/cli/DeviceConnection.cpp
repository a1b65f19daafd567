#include "cli/DeviceConnection.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "link/EventWait.h"
#include "cli/Cli.h"
#include "presets/FileError.h"
#include "link/ConnectionManager.h"
#include "link/ConnectionTargets.h"
#include "text/TextTables.h"

namespace korvade {

namespace {
// How long a scan waits for discovery answers before it starts.
constexpr int kDiscoveryWaitMs = 1000;
// The longest wait for the link a rejected unit is dropped from (the session drops it 300 ms on).
constexpr int kRejectionFlushMs = 2000;
// Re-sends of every frame before the link gives up, on a connection the user named and on every
// connection once the unit is found: a lossy line costs time, not the operation.
constexpr int kPatientRetries = 3;
// A unit that answers but never finishes a procedure is given up after this many silence limits.
constexpr int kBusyLimitFactor = 10;
// A named network host from which nothing at all comes back is given up after this long (or two
// answer time-outs, when --timeout asks for more): a unit on a network answers at once.
constexpr int kHostSilenceMs = 4500;

const EventPump* g_pump = nullptr;
}  // namespace

void UseEventPump(const EventPump* pump) { g_pump = pump; }

const EventPump* CurrentEventPump() { return g_pump; }

TimerSource& PumpTimers() { return g_pump && g_pump->timers ? *g_pump->timers : QtTimerSource(); }

void PumpWait(int maxMs) { g_pump && g_pump->wait ? g_pump->wait(maxMs) : WaitForEvents(maxMs); }

DeviceConnection::DeviceConnection(DeviceOptions options, std::ostream& err)
    : options_(std::move(options)),
      err_(err),
      timers_(g_pump && g_pump->timers ? *g_pump->timers : QtTimerSource()),
      wait_(g_pump && g_pump->wait ? g_pump->wait : std::function<void(int)>(WaitForEvents)),
      session_(std::make_unique<Session>(unit_, timers_)) {
    NetPorts ports{static_cast<quint16>(options_.udpPort), static_cast<quint16>(options_.tcpPort)};
    ConnectionTarget target = ConnectionTarget::Named(options_.port, options_.host, options_.usb, ports);
    target.allPorts = options_.allPorts;
    targets_ = std::make_unique<ConnectionTargets>(std::move(target));
    session_->AddObserver(this);
    session_->SetDeviceId(options_.id);
    // The search keeps the protocol's own quick time-outs; a named unit gets patience from the
    // first frame on.
    if (targets_->Target().Direct()) session_->SetPatience(options_.answerTimeoutMs, kPatientRetries);
    if (options_.logFile == "-") {
        log_ = &err_;
    } else if (!options_.logFile.empty()) {
        // A pipe would hold the tool until something read it, a device could swallow the log: the
        // log goes to a regular file (made when missing), or to standard error.
        std::error_code ec;
        const auto status = std::filesystem::status(options_.logFile, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            throw DeviceError(kExitUsage, "--log " + options_.logFile +
                                              ": not a regular file (give a file, or - for standard error)");
        auto file = std::make_unique<std::ofstream>(options_.logFile, std::ios::app);
        if (!*file) throw DeviceError(kExitUsage, "cannot write the log file " + options_.logFile);
        logFile_ = std::move(file);
        log_ = logFile_.get();
    }
}

DeviceConnection::~DeviceConnection() {
    scan_.reset();
    if (session_->CurrentScanListener() == this) session_->SetScanListener(nullptr);
    session_->RemoveObserver(this);
    session_.reset();
}

void DeviceConnection::Wait(int maxMs) { wait_(maxMs); }

std::int64_t DeviceConnection::Now() const { return timers_.NowMs(); }

void DeviceConnection::Fail(int status, const std::string& reason) {
    if (!failure_) failure_.emplace(status, reason);
}

void DeviceConnection::Open(const std::optional<std::string>& unlockCode) {
    unlockCode_ = unlockCode;
    if (targets_->Target().Direct()) {
        OpenDirect();
        if (targets_->Target().kind == ConnectionTarget::Kind::Network) AwaitHost();
    } else {
        StartScan();
    }
    RunUntil([this] { return readDone_; }, options_.timeoutMs, "the unit's state");
}

void DeviceConnection::OpenDirect() {
    const ConnectionTarget& target = targets_->Target();
    std::unique_ptr<Transport> transport = targets_->MakeTargetTransport();
    std::string what;
    switch (target.kind) {
        case ConnectionTarget::Kind::Serial: what = target.port; break;
        case ConnectionTarget::Kind::Network:
            if (!transport) throw DeviceError(kExitNoUnit, "--host: " + targets_->HostError());
            what = target.host;
            if (auto* net = dynamic_cast<NetTransport*>(transport.get())) {
                net->onTcpError = [this](const std::string& error) { tcpError_ = error; };
                net->onStatus = [this](const std::string& status) { tcpConnected_ = status.starts_with("Connecting IP:"); };
            }
            break;
        case ConnectionTarget::Kind::Usb:
            if (!transport) throw DeviceError(kExitNoUnit, "no USB unit is plugged in (vendor 0168, product 0821)");
            what = "USB";
            break;
        case ConnectionTarget::Kind::Scan: break;
    }
    session_->SetScanListener(this);
    if (!session_->Connect(std::move(transport))) {
        const std::string& why = session_->OpenError();
        throw DeviceError(kExitNoUnit, "cannot open " + what + (why.empty() ? "" : ": " + why));
    }
}

void DeviceConnection::AwaitHost() {
    const std::int64_t limit = std::max(kHostSilenceMs, 2 * options_.answerTimeoutMs);
    const std::int64_t start = Now();
    while (session_->FramesReceived() == 0 && !session_->OnlyStrayBytesArrived()) {
        if (failure_) ThrowFailure();
        if (Now() - start >= limit) {
            const std::string& host = targets_->Target().host;
            const std::string tcp = "TCP port " + std::to_string(options_.tcpPort);
            const std::string within = " within " + std::to_string((limit + 999) / 1000) + " s (";
            if (tcpConnected_)
                throw DeviceError(kExitNoUnit, "no unit answered as device id " + std::to_string(options_.id) + within +
                                                   host + " takes the connection on " + tcp +
                                                   " but sends nothing; check the address and the unit's device id: "
                                                   "try --id N, or korvade discover)");
            const std::string why = !tcpError_.empty() ? tcp + ": " + tcpError_
                                                       : "no answer on " + tcp + " or UDP port " +
                                                             std::to_string(options_.udpPort);
            throw DeviceError(kExitNoUnit, "nothing answered at " + host + within + why +
                                               "; check the address, or korvade discover)");
        }
        Wait(50);
    }
}

bool DeviceConnection::Scanning() const {
    return !session_->LinkOnline();
}

void DeviceConnection::ScanResult(bool found) {
    if (found) return;
    if (const std::string& reason = session_->LinkEndReason(); !reason.empty()) {
        Fail(kExitNoUnit, reason + " before the unit answered");
        return;
    }
    const std::string asId = "no unit answered as device id " + std::to_string(session_->CurrentDeviceId());
    if (auto id = session_->ForeignDeviceId())
        Fail(kExitNoUnit, asId + " (a unit with id " + std::to_string(*id) + " answered; try --id " +
                              std::to_string(*id) + ")");
    else if (session_->OnlyStrayBytesArrived())
        Fail(kExitNoUnit, asId + " (something answered, but not in the unit's protocol)");
    else if (targets_->Target().kind == ConnectionTarget::Kind::Network)
        Fail(kExitNoUnit, asId + " (check the address and the unit's device id: try --id N, or korvade discover)");
    else
        Fail(kExitNoUnit, asId + " (check the cable and the unit's device id: try --id N, or korvade discover "
                                 "for a network unit)");
}

std::string NoUnitFoundMessage(const std::vector<std::string>& tried) {
    constexpr std::size_t kNamed = 5;  // places named before the rest is only counted
    if (tried.empty()) return "no unit found (no USB unit, network unit or serial port to try)";
    std::string list;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (i == kNamed && tried.size() > kNamed + 1) {
            list += " and " + std::to_string(tried.size() - kNamed) + " more";
            break;
        }
        list += (i ? ", " : "") + tried[i];
    }
    return "no unit found (tried: " + list + ")";
}

void DeviceConnection::StartScan() {
    // As the editor does at start-up: ask the network first, and take the first unit found.
    if (targets_->StartDiscovery()) {
        const std::int64_t start = Now();
        while (!targets_->DiscoveredAddress() && Now() - start < kDiscoveryWaitMs) Wait(20);
    }
    scan_ = std::make_unique<ConnectionManager>(*session_, timers_,
                                                targets_->Candidates(UndiscoveredNetwork::TryDefaultAddress));
    scan_->onStatus = [this](const ScanStatus& status) { ScanStatusChanged(status); };
    scan_->RequestConnect();
}

void DeviceConnection::ScanStatusChanged(const ScanStatus& status) {
    std::string place;
    if (status.statusKey == "SID_SCAN_USB")
        place = "USB";
    else if (status.statusKey == "SID_SCAN_NET")
        place = targets_->SearchAddress();
    else if (status.statusKey == "SID_SCAN")
        place = status.port;
    if (status.visible && !place.empty() && (tried_.empty() || tried_.back() != place)) {
        tried_.push_back(place);
        StatusLine("trying " + place + "...");
    }
    if (!status.visible) StatusLine("");
    if (status.buttonsEnabled && status.statusKey == "SID_NO_DEVICE") {
        StatusLine("");
        Fail(kExitNoUnit, NoUnitFoundMessage(tried_));
    }
}

void DeviceConnection::StatusLine(const std::string& text) {
    if (!::isatty(2)) return;
    if (!text.empty()) {
        err_ << "\r" << text << "\033[K" << std::flush;
        statusShown_ = true;
    } else if (statusShown_) {
        err_ << "\r\033[K" << std::flush;
        statusShown_ = false;
    }
}

void DeviceConnection::ThrowFailure() {
    // A rejected unit is told so (0x11) and the link is dropped a moment later: let that frame
    // leave before the connection goes away with it.
    if (rejected_) {
        const std::int64_t start = Now();
        while (session_->HasLink() && Now() - start < kRejectionFlushMs) Wait(50);
    }
    DeviceError e = *failure_;
    failure_.reset();
    throw e;
}

void DeviceConnection::RunUntil(const std::function<bool()>& done, int timeoutMs, const std::string& waitingFor) {
    if (!QCoreApplication::instance()) throw std::logic_error("no QCoreApplication");
    // The link gives up on its own after its re-sends; the silence limit is only the last guard.
    const std::int64_t silenceLimit =
        std::max<std::int64_t>(timeoutMs, std::int64_t{kPatientRetries + 2} * options_.answerTimeoutMs);
    const std::int64_t start = Now();
    std::int64_t lastHeard = start;
    std::uint64_t frames = session_->FramesReceived();
    while (!done()) {
        if (failure_) ThrowFailure();
        if (session_->FramesReceived() != frames) {
            frames = session_->FramesReceived();
            lastHeard = Now();
        }
        const std::int64_t now = Now();
        if (now - lastHeard > silenceLimit || now - start > kBusyLimitFactor * silenceLimit)
            throw DeviceError(kExitNoUnit, "timed out waiting for " + waitingFor);
        Wait(50);
    }
    if (failure_) ThrowFailure();
}

void DeviceConnection::WaitIdle() {
    // The meters are of no use from here on, and on a lossy line their polls would keep the link
    // busy for ever.
    session_->StopLevelPolling();
    RunUntil([this] { return session_->Idle(); }, options_.timeoutMs, "the unit's answers");
}

void DeviceConnection::LinkStateChanged(LinkState state) {
    if (state == LinkState::Online) session_->SetPatience(options_.answerTimeoutMs, kPatientRetries);
    if (state == LinkState::Offline && readDone_ && !disconnectExpected_) Fail(kExitNoUnit, "link broken");
}

void DeviceConnection::ProgressChanged(const Progress& progress) {
    if (!progress.visible) return StatusLine("");
    std::string text(LookupText(progress.statusKey));
    // A maximum of 0 is a procedure that cannot count its steps.
    if (progress.maximum > 0) text += " " + std::to_string(progress.position) + "/" + std::to_string(progress.maximum);
    StatusLine(text);
}

void DeviceConnection::Information(std::string_view keyOrText) {
    std::string text = keyOrText.starts_with("SID_") ? std::string(LookupText(language::English, keyOrText))
                                                     : std::string(keyOrText);
    bool wrongUnit = keyOrText == "SID_INFO_ERROR_UNIT" || keyOrText == "SID_INFO_ERROR_VERSION";
    bool noUnit = wrongUnit || keyOrText == "SID_INFO_CON_FIRST";
    if (wrongUnit) rejected_ = true;
    Fail(noUnit ? kExitNoUnit : kExitRefused, text);
}

void DeviceConnection::UnlockNeeded() {
    if (!unlockCode_) {
        Fail(kExitRefused, "the unit is locked; unlock it with: korvade unlock CODE");
        return;
    }
    session_->SubmitUnlockCode(*unlockCode_);
}

void DeviceConnection::UnlockRefused() {
    Fail(kExitRefused, "the unit refused the code");
}

void DeviceConnection::LinkBroken() {
    const std::string& reason = session_->LinkEndReason();
    if (!disconnectExpected_) Fail(kExitNoUnit, reason.empty() ? "link broken" : "link broken: " + reason);
}

void DeviceConnection::SlotNameChanged(int presetNumber, const std::string& name14) {
    if (presetNumber >= 0 && presetNumber <= static_cast<int>(kUserSlots))
        slotNames_[static_cast<std::size_t>(presetNumber)] = name14;
}

const std::string& DeviceConnection::SlotName(int presetNumber) const {
    static const std::string none;
    if (presetNumber < 0 || presetNumber > static_cast<int>(kUserSlots)) return none;
    return slotNames_[static_cast<std::size_t>(presetNumber)];
}

void DeviceConnection::TrafficLine(const std::string& line) {
    // Each line begins with the local time to the millisecond, so a log lines up with others.
    if (!log_ || logFailed_) return;
    *log_ << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() << " "
          << line << "\n"
          << std::flush;
    if (!*log_) {
        logFailed_ = true;
        err_ << "korvade: cannot write the log " << options_.logFile << "; the rest of the traffic is not logged\n";
    }
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "korvade";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

int WithUnit(const DeviceOptions& options, std::ostream& err, const std::function<int(DeviceConnection&)>& body,
             const std::optional<std::string>& unlockCode) {
    EnsureApplication();
    try {
        DeviceConnection connection(options, err);
        connection.Open(unlockCode);
        const int status = body(connection);
        // A log that could not be written fails a command that went well otherwise.
        return status == kExitOk && connection.LogFailed() ? kExitRefused : status;
    } catch (const DeviceError& e) {
        err << "korvade: " << e.what() << "\n";
        return e.status;
    } catch (const FileError& e) {
        err << "korvade: " << e.what() << "\n";
        return kExitRefused;
    } catch (const std::invalid_argument& e) {
        err << "korvade: " << e.what() << "\n";
        return kExitRefused;
    }
}

}  // namespace korvade
