#include "ui/EditorLink.h"

#include <QHostAddress>
#include <QTimer>

#include "link/ConnectionManager.h"
#include "link/Discovery.h"
#include "link/HidApiBackend.h"
#include "link/NetTransport.h"
#include "link/SerialPorts.h"
#include "link/SerialTransport.h"
#include "link/UsbTransport.h"
#include "sim/PtyServer.h"
#include "sim/VirtualUnit.h"
#include "ui/UiText.h"

namespace korvade {

namespace {
// The network unit's address until discovery has found one.
constexpr char kDefaultUnitAddress[] = "169.254.67.10";
}  // namespace

EditorLink::EditorLink(Session& session, EditorOptions options) : session_(session), options_(std::move(options)) {
    if (options_.virtualUnit) {
        unit_ = std::make_unique<VirtualUnit>();
        pty_ = std::make_unique<PtyServer>(*unit_);
        std::string error;
        if (pty_->Open(error)) {
            options_.port = QString::fromStdString(pty_->SlavePath());
        } else {
            Status(QStringLiteral("Virtual unit: %1").arg(QString::fromStdString(error)));
            pty_.reset();
        }
    }
    bool direct = !options_.port.isEmpty() || !options_.host.isEmpty() || options_.virtualUnit;
    if (direct) {
        // A direct connection counts as a search until the unit is on line.
        session_.isScanning = [this] { return !session_.LinkOnline(); };
        session_.onScanResult = [this](bool found) {
            if (found) return;
            session_.Disconnect();
            Status(Text("SID_NO_DEVICE"));
        };
        session_.onShowLinkBroken = [this] { Status(Text("SID_LINK_BROKEN")); };
    } else {
        // As at every start of the editor: ask the network which units are out there.
        discovery_ = std::make_unique<Discovery>();
        discovery_->Discover();
    }
}

EditorLink::~EditorLink() {
    scan_.reset();
    session_.isScanning = nullptr;
    session_.onScanResult = nullptr;
    session_.onShowLinkBroken = nullptr;
}

void EditorLink::Status(const QString& text) const {
    if (onStatusText) onStatusText(text);
}

void EditorLink::RequestConnect() {
    if (session_.LinkOnline()) {
        session_.ScheduleDisconnect();
        return;
    }
    if (discovery_) {
        StartScan();
    } else {
        ConnectDirect();
    }
}

void EditorLink::ConnectDirect() {
    std::unique_ptr<Transport> transport;
    QString what;
    if (!options_.host.isEmpty()) {
        transport = MakeNetwork(options_.host);
        what = options_.host;
    } else if (!options_.port.isEmpty()) {
        transport = MakeSerial(options_.port);
        what = options_.port;
    }
    if (!transport) {
        Status(Text("SID_NO_DEVICE"));
        return;
    }
    Status(QStringLiteral("%1 %2 ......").arg(Text("SID_SCAN"), what));
    if (!session_.Connect(std::move(transport))) {
        Status(Text("SID_LINK_BROKEN"));
        session_.Disconnect();
    }
}

void EditorLink::StartScan() {
    if (!scan_) {
        ConnectionManager::Candidates candidates;
        candidates.usbPresent = [this] {
            if (!hid_) hid_ = std::make_unique<HidApiBackend>();
            return !hid_->Enumerate().empty();
        };
        candidates.networkKnown = [this] { return discovery_->SelectedAddress().has_value(); };
        candidates.serialPorts = [] { return SerialPortList(); };
        candidates.makeUsb = [this] { return MakeUsb(); };
        candidates.makeNetwork = [this] {
            auto address = discovery_->SelectedAddress();
            return MakeNetwork(address ? address->toString() : QLatin1String(kDefaultUnitAddress));
        };
        candidates.makeSerial = [this](const std::string& port) { return MakeSerial(QString::fromStdString(port)); };
        scan_ = std::make_unique<ConnectionManager>(session_, QtTimerSource(), std::move(candidates));
        scan_->onStatus = [this](const ScanStatus& status) { ShowScanStatus(status); };
    }
    scan_->RequestConnect();
}

void EditorLink::ShowScanStatus(const ScanStatus& status) {
    QString text = Text(status.statusKey);
    if (status.statusKey == "SID_SCAN") text += QStringLiteral(" %1 ......").arg(QString::fromStdString(status.port));
    if (status.counterShown) text += QStringLiteral("  %1/%2").arg(status.position).arg(status.total);
    Status(text);
    if (status.visible && status.buttonsEnabled && status.statusKey == "SID_NO_DEVICE") {
        // The search is over without a unit: the editor stays off line, as after "Demo".
        QTimer::singleShot(0, [this] {
            if (scan_) scan_->CloseDialog();
        });
    }
}

std::unique_ptr<Transport> EditorLink::MakeSerial(const QString& port) {
    where_ = port;
    return std::make_unique<SerialTransport>(port);
}

std::unique_ptr<Transport> EditorLink::MakeNetwork(const QString& address) {
    QHostAddress unit(address);
    if (unit.isNull() || unit.protocol() != QAbstractSocket::IPv4Protocol) return nullptr;
    NetPorts ports;
    ports.udp = static_cast<quint16>(options_.udpPort);
    ports.tcp = static_cast<quint16>(options_.tcpPort);
    where_ = QStringLiteral("IP : %1").arg(unit.toString());
    return std::make_unique<NetTransport>(unit, ports);
}

std::unique_ptr<Transport> EditorLink::MakeUsb() {
    if (!hid_) hid_ = std::make_unique<HidApiBackend>();
    auto devices = hid_->Enumerate();
    if (devices.empty()) return nullptr;
    where_ = QStringLiteral("USB");
    return std::make_unique<UsbTransport>(*hid_, devices.front().path);
}

}  // namespace korvade
