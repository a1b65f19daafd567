#include "cli/DeviceConnection.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <fstream>

#include "cli/Cli.h"
#include "presets/FileError.h"
#include "link/ConnectionManager.h"
#include "link/Discovery.h"
#include "link/HidApiBackend.h"
#include "link/NetTransport.h"
#include "link/SerialPorts.h"
#include "link/SerialTransport.h"
#include "link/UsbTransport.h"
#include "text/TextTables.h"

namespace korvade {

namespace {
// The network unit's address before discovery has found one.
constexpr char kDefaultUnitAddress[] = "169.254.67.10";
// How long a scan waits for discovery answers before it starts.
constexpr int kDiscoveryWaitMs = 1000;
}  // namespace

DeviceConnection::DeviceConnection(DeviceOptions options, std::ostream& err)
    : options_(std::move(options)), err_(err), session_(std::make_unique<Session>(unit_, QtTimerSource())) {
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
    session_->RemoveObserver(this);
    session_.reset();
}

std::unique_ptr<Transport> DeviceConnection::MakeSerial(const std::string& port) {
    return std::make_unique<SerialTransport>(QString::fromStdString(port));
}

std::unique_ptr<Transport> DeviceConnection::MakeNetwork(const std::string& host) {
    QHostAddress address(QString::fromStdString(host));
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        throw DeviceError(kExitUsage, "--host: '" + host + "' is not an IPv4 address");
    NetPorts ports;
    ports.udp = static_cast<quint16>(options_.udpPort);
    ports.tcp = static_cast<quint16>(options_.tcpPort);
    return std::make_unique<NetTransport>(address, ports);
}

std::unique_ptr<Transport> DeviceConnection::MakeUsb() {
    if (!hid_) hid_ = std::make_unique<HidApiBackend>();
    auto devices = hid_->Enumerate();
    if (devices.empty()) return nullptr;
    return std::make_unique<UsbTransport>(*hid_, devices.front().path);
}

void DeviceConnection::Fail(int status, const std::string& reason) {
    if (!failure_) failure_.emplace(status, reason);
}

void DeviceConnection::Open(const std::optional<std::string>& unlockCode) {
    unlockCode_ = unlockCode;
    bool direct = !options_.port.empty() || !options_.host.empty() || options_.usb;
    if (direct) {
        std::unique_ptr<Transport> transport;
        std::string what;
        if (!options_.port.empty()) {
            transport = MakeSerial(options_.port);
            what = options_.port;
        } else if (!options_.host.empty()) {
            transport = MakeNetwork(options_.host);
            what = options_.host;
        } else {
            transport = MakeUsb();
            what = "USB";
            if (!transport) throw DeviceError(kExitNoUnit, "no USB unit is plugged in (vendor 0168, product 0821)");
        }
        Transport* raw = transport.get();
        // A direct connection counts as a scan until the unit is on line, so a unit answering with
        // another device id ends the attempt.
        session_->isScanning = [this] { return !session_->LinkOnline(); };
        session_->onScanResult = [this](bool found) {
            if (found) return;
            if (auto id = session_->ForeignDeviceId())
                Fail(kExitNoUnit, "no unit answered as device id " + std::to_string(session_->CurrentDeviceId()) +
                                      " (a unit with id " + std::to_string(*id) + " answered; try --id " +
                                      std::to_string(*id) + ")");
            else
                Fail(kExitNoUnit, "no unit answered");
        };
        if (!session_->Connect(std::move(transport))) {
            (void)raw;
            throw DeviceError(kExitNoUnit, "cannot open " + what);
        }
    } else {
        ConnectionManager::Candidates candidates;
        candidates.usbPresent = [this] {
            if (!hid_) hid_ = std::make_unique<HidApiBackend>();
            return !hid_->Enumerate().empty();
        };
        candidates.networkKnown = [] { return true; };
        std::vector<std::string> extra;
        candidates.serialPorts = [] { return SerialPortList(); };
        candidates.makeUsb = [this] { return MakeUsb(); };
        // As the editor does at start-up: ask the network first, and take the first unit found.
        std::string address = kDefaultUnitAddress;
        Discovery discovery;
        if (discovery.Discover()) {
            QElapsedTimer clock;
            clock.start();
            while (discovery.Addresses().empty() && clock.elapsed() < kDiscoveryWaitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            if (auto found = discovery.SelectedAddress()) address = found->toString().toStdString();
        }
        candidates.makeNetwork = [this, address] { return MakeNetwork(address); };
        candidates.makeSerial = [this](const std::string& port) { return MakeSerial(port); };
        scan_ = std::make_unique<ConnectionManager>(*session_, QtTimerSource(), std::move(candidates));
        scan_->onStatus = [this](const ScanStatus& status) {
            if (status.buttonsEnabled && status.statusKey == "SID_NO_DEVICE") Fail(kExitNoUnit, "no unit found");
        };
        scan_->RequestConnect();
    }
    RunUntil([this] { return readDone_; }, options_.timeoutMs, "the unit's state");
}

void DeviceConnection::RunUntil(const std::function<bool()>& done, int timeoutMs, const std::string& waitingFor) {
    if (!QCoreApplication::instance()) throw std::logic_error("no QCoreApplication");
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (failure_) {
            DeviceError e = *failure_;
            failure_.reset();
            throw e;
        }
        if (clock.elapsed() > timeoutMs) throw DeviceError(kExitNoUnit, "timed out waiting for " + waitingFor);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (failure_) {
        DeviceError e = *failure_;
        failure_.reset();
        throw e;
    }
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
        err_ << "\r" << LookupText(progress.statusKey) << " " << progress.position << "/" << progress.maximum
             << "   " << std::flush;
        progressShown_ = true;
    } else if (progressShown_) {
        err_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
}

void DeviceConnection::Information(std::string_view keyOrText) {
    std::string text = keyOrText.starts_with("SID_") ? std::string(LookupText(language::English, keyOrText))
                                                     : std::string(keyOrText);
    bool noUnit = keyOrText == "SID_INFO_ERROR_UNIT" || keyOrText == "SID_INFO_ERROR_VERSION" ||
                  keyOrText == "SID_INFO_CON_FIRST";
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
