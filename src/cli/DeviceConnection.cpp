#include "cli/DeviceConnection.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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
}  // namespace

DeviceConnection::DeviceConnection(DeviceOptions options, std::ostream& err)
    : options_(std::move(options)), err_(err), session_(std::make_unique<Session>(unit_, QtTimerSource())) {
    NetPorts ports{static_cast<quint16>(options_.udpPort), static_cast<quint16>(options_.tcpPort)};
    targets_ = std::make_unique<ConnectionTargets>(
        ConnectionTarget::Named(options_.port, options_.host, options_.usb, ports));
    session_->AddObserver(this);
    session_->SetDeviceId(options_.id);
    if (!options_.logFile.empty()) {
        auto file = std::make_unique<std::ofstream>(options_.logFile, std::ios::app);
        if (!*file) throw DeviceError(kExitUsage, "cannot write the log file " + options_.logFile);
        log_ = std::move(file);
    }
}

DeviceConnection::~DeviceConnection() {
    scan_.reset();
    if (session_->CurrentScanListener() == this) session_->SetScanListener(nullptr);
    session_->RemoveObserver(this);
    session_.reset();
}

void DeviceConnection::Fail(int status, const std::string& reason) {
    if (!failure_) failure_.emplace(status, reason);
}

void DeviceConnection::Open(const std::optional<std::string>& unlockCode) {
    unlockCode_ = unlockCode;
    if (targets_->Target().Direct())
        OpenDirect();
    else
        StartScan();
    RunUntil([this] { return readDone_; }, options_.timeoutMs, "the unit's state");
}

void DeviceConnection::OpenDirect() {
    const ConnectionTarget& target = targets_->Target();
    std::unique_ptr<Transport> transport = targets_->MakeTargetTransport();
    std::string what;
    switch (target.kind) {
        case ConnectionTarget::Kind::Serial: what = target.port; break;
        case ConnectionTarget::Kind::Network:
            if (!transport) throw DeviceError(kExitUsage, "--host: '" + target.host + "' is not an IPv4 address");
            what = target.host;
            break;
        case ConnectionTarget::Kind::Usb:
            if (!transport) throw DeviceError(kExitNoUnit, "no USB unit is plugged in (vendor 0168, product 0821)");
            what = "USB";
            break;
        case ConnectionTarget::Kind::Scan: break;
    }
    session_->SetScanListener(this);
    if (!session_->Connect(std::move(transport))) throw DeviceError(kExitNoUnit, "cannot open " + what);
}

bool DeviceConnection::Scanning() const {
    return !session_->LinkOnline();
}

void DeviceConnection::ScanResult(bool found) {
    if (found) return;
    if (auto id = session_->ForeignDeviceId())
        Fail(kExitNoUnit, "no unit answered as device id " + std::to_string(session_->CurrentDeviceId()) +
                              " (a unit with id " + std::to_string(*id) + " answered; try --id " + std::to_string(*id) +
                              ")");
    else
        Fail(kExitNoUnit, "no unit answered");
}

void DeviceConnection::StartScan() {
    // As the editor does at start-up: ask the network first, and take the first unit found.
    if (targets_->StartDiscovery()) {
        QElapsedTimer clock;
        clock.start();
        while (!targets_->DiscoveredAddress() && clock.elapsed() < kDiscoveryWaitMs)
            WaitForEvents(20);
    }
    scan_ = std::make_unique<ConnectionManager>(*session_, QtTimerSource(),
                                                targets_->Candidates(UndiscoveredNetwork::TryDefaultAddress));
    scan_->onStatus = [this](const ScanStatus& status) {
        if (status.buttonsEnabled && status.statusKey == "SID_NO_DEVICE") Fail(kExitNoUnit, "no unit found");
    };
    scan_->RequestConnect();
}

void DeviceConnection::ThrowFailure() {
    // A rejected unit is told so (0x11) and the link is dropped a moment later: let that frame
    // leave before the connection goes away with it.
    if (rejected_) {
        QElapsedTimer clock;
        clock.start();
        while (session_->HasLink() && clock.elapsed() < kRejectionFlushMs) WaitForEvents(50);
    }
    DeviceError e = *failure_;
    failure_.reset();
    throw e;
}

void DeviceConnection::RunUntil(const std::function<bool()>& done, int timeoutMs, const std::string& waitingFor) {
    if (!QCoreApplication::instance()) throw std::logic_error("no QCoreApplication");
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (failure_) ThrowFailure();
        if (clock.elapsed() > timeoutMs) throw DeviceError(kExitNoUnit, "timed out waiting for " + waitingFor);
        WaitForEvents(50);
    }
    if (failure_) ThrowFailure();
}

void DeviceConnection::WaitIdle() {
    RunUntil([this] { return session_->Idle(); }, options_.timeoutMs, "the unit's answers");
}

void DeviceConnection::LinkStateChanged(LinkState state) {
    if (state == LinkState::Offline && readDone_ && !disconnectExpected_) Fail(kExitNoUnit, "link broken");
}

void DeviceConnection::ProgressChanged(const Progress& progress) {
    if (!::isatty(2)) return;
    if (progress.visible) {
        err_ << "\r" << LookupText(progress.statusKey);
        // A maximum of 0 is a procedure that cannot count its steps.
        if (progress.maximum > 0) err_ << " " << progress.position << "/" << progress.maximum;
        err_ << "   " << std::flush;
        progressShown_ = true;
    } else if (progressShown_) {
        err_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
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
    if (!disconnectExpected_) Fail(kExitNoUnit, "link broken");
}

void DeviceConnection::TrafficLine(const std::string& line) {
    if (log_) *log_ << line << "\n" << std::flush;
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
        return body(connection);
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
