/*
 * Chooses where the editor looks for its unit and ties the search to the session, the scan dialog
 * and the status line. The constructor settles on a direct connection or a system scan and passes
 * the matching set of callbacks to SetCandidates, which wraps them and builds the connection
 * manager. The manager calls back to learn what is present and to get a transport, and the
 * callback that makes the transport also records where the link goes. Scan status comes back
 * through ShowScanStatus, which updates the text and opens or closes the dialog.
 */
#include "ui/EditorLink.h"

#include <QHostAddress>
#include <QStringList>

#include "link/Discovery.h"
#include "link/HidApiBackend.h"
#include "link/NetTransport.h"
#include "link/SerialPorts.h"
#include "link/SerialTransport.h"
#include "link/UsbTransport.h"
#include "sim/PtyServer.h"
#include "sim/VirtualUnit.h"
#include "ui/TfmNetwork.h"
#include "ui/UiText.h"

namespace korvade {

namespace {
// The network unit's address until discovery has found one.
constexpr char kDefaultUnitAddress[] = "169.254.67.10";
// The status key by which ShowScanStatus recognises a search that ended without a unit.
constexpr char kNoDeviceKey[] = "SID_NO_DEVICE";
}  // namespace

EditorLink::EditorLink(Session& session, EditorOptions options) : session_(session), options_(std::move(options)) {
    if (options_.virtualUnit) {
        unit_ = std::make_unique<VirtualUnit>();
        // The server works on *unit_, which is declared before it and is therefore destroyed after
        // it.
        pty_ = std::make_unique<PtyServer>(*unit_);
        std::string error;
        if (pty_->Open(error)) {
            // From here on the virtual unit is reached like any serial device; its path replaces a
            // port given in the options.
            options_.port = QString::fromStdString(pty_->SlavePath());
        } else {
            Status(QStringLiteral("Virtual unit: %1").arg(QString::fromStdString(error)));
            pty_.reset();
        }
    }
    // virtualUnit counts even when the pseudo-terminal could not be opened, so a failed virtual
    // unit does not lead to a scan of the real ports.
    direct_ = !options_.port.isEmpty() || !options_.host.isEmpty() || options_.virtualUnit;
    if (!direct_) {
        // As at every start of the editor: ask the network which units are out there.
        discovery_ = std::make_unique<Discovery>();
        discovery_->Discover();
    }
    // Needs direct_ and the final options_.port, so it comes after both are settled.
    SetCandidates(direct_ ? CommandLineCandidates() : SystemCandidates());
    session_.AddObserver(this);
}

EditorLink::~EditorLink() {
    session_.RemoveObserver(this);
    // The dialog belongs to the main window and may live on; its callbacks hold this object and
    // must not be called afterwards.
    if (fmNetwork_) {
        fmNetwork_->onStartScan = nullptr;
        fmNetwork_->onDemo = nullptr;
    }
    // The manager goes while the members its callbacks use, such as hid_ and discovery_, still
    // exist.
    scan_.reset();
}

void EditorLink::SetCandidates(ConnectionManager::Candidates candidates) {
    // The dialog's port list follows every reading of the serial ports.
    auto ports = std::move(candidates.serialPorts);
    // The dialog is looked up at each call, so one set after the manager was built gets the port
    // list too. A missing callback counts as an empty list.
    candidates.serialPorts = [this, ports] {
        std::vector<std::string> list = ports ? ports() : std::vector<std::string>{};
        if (fmNetwork_) {
            QStringList names;
            for (const std::string& port : list) names << QString::fromStdString(port);
            fmNetwork_->SetPorts(names);
        }
        return list;
    };
    // The preset bar names the port of the attempt that succeeds.
    auto makeSerial = std::move(candidates.makeSerial);
    candidates.makeSerial = [this, makeSerial](const std::string& port) -> std::unique_ptr<Transport> {
        if (!makeSerial) return nullptr;
        // Set before the attempt, so each further serial attempt overwrites it and the last one
        // tried, the one that succeeds, remains.
        where_ = QString::fromStdString(port);
        return makeSerial(port);
    };
    // The old manager lets go of the session's hooks before the new one takes them.
    scan_.reset();
    // Replacing the manager does not disturb the dialog, whose callbacks reach it through scan_ at
    // the time of the click.
    scan_ = std::make_unique<ConnectionManager>(session_, QtTimerSource(), std::move(candidates));
    scan_->onStatus = [this](const ScanStatus& status) { ShowScanStatus(status); };
}

ConnectionManager::Candidates EditorLink::SystemCandidates() {
    ConnectionManager::Candidates candidates;
    candidates.usbPresent = [this] {
        // Created at the first USB query and then kept, since MakeUsb gives its transports a
        // reference to it.
        if (!hid_) hid_ = std::make_unique<HidApiBackend>();
        return !hid_->Enumerate().empty();
    };
    // Asked anew at each search, so a unit that answers discovery late is still found by a later
    // one.
    candidates.networkKnown = [this] { return discovery_ && discovery_->SelectedAddress().has_value(); };
    candidates.serialPorts = [] { return SerialPortList(); };
    candidates.makeUsb = [this] { return MakeUsb(); };
    candidates.makeNetwork = [this] {
        // The address is read again here; the default steps in when discovery has none selected.
        auto address = discovery_ ? discovery_->SelectedAddress() : std::nullopt;
        return MakeNetwork(address ? address->toString() : QLatin1String(kDefaultUnitAddress));
    };
    candidates.makeSerial = [this](const std::string& port) { return MakeSerial(QString::fromStdString(port)); };
    return candidates;
}

ConnectionManager::Candidates EditorLink::CommandLineCandidates() {
    // The unit named on the command line is the only candidate of every search: the network unit
    // first, then the serial device.
    ConnectionManager::Candidates candidates;
    candidates.networkKnown = [this] { return !options_.host.isEmpty(); };
    candidates.makeNetwork = [this] { return MakeNetwork(options_.host); };
    candidates.serialPorts = [this] {
        // An empty port gives no candidate at all rather than one with an empty name.
        return options_.port.isEmpty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{options_.port.toStdString()};
    };
    candidates.makeSerial = [this](const std::string& port) { return MakeSerial(QString::fromStdString(port)); };
    return candidates;
}

// Null detaches the dialog; the search then reports through onStatusText alone.
void EditorLink::SetScanDialog(TfmNetwork* dialog) {
    fmNetwork_ = dialog;
    if (!fmNetwork_) return;
    fmNetwork_->onStartScan = [this] { scan_->StartScan(); };
    fmNetwork_->onDemo = [this] { Demo(); };
}

void EditorLink::Status(const QString& text) const {
    if (onStatusText) onStatusText(text);
}

void EditorLink::RequestConnect() {
    // On line, the request means disconnect, and no new search starts.
    if (session_.LinkOnline()) {
        session_.ScheduleDisconnect();
        return;
    }
    scan_->RequestConnect();
    // A direct connection shows the dialog only when it fails.
    if (!direct_ && fmNetwork_) fmNetwork_->ShowScan();
}

void EditorLink::ShowScanStatus(const ScanStatus& status) {
    QString line = ScanLineText(status);
    QString counter = ScanCounterText(status);
    if (!counter.isEmpty()) line += QStringLiteral("  ") + counter;
    Status(line);
    if (!fmNetwork_) return;
    fmNetwork_->ShowStatus(status);
    // In a direct connection the dialog was not opened by RequestConnect, so the "no device"
    // status is what brings it up. The buttons must be enabled as well.
    if (!status.visible) {
        fmNetwork_->CloseScan();
    } else if (status.buttonsEnabled && status.statusKey == kNoDeviceKey) {
        fmNetwork_->ShowScan();  // the search is over without a unit
    }
}

void EditorLink::LinkBroken() {
    if (fmNetwork_) fmNetwork_->ShowScan();
}

// Closes the search first; a link that is already on line is left as it is.
void EditorLink::Demo() {
    scan_->CloseDialog();
    // An attempt still open is abandoned and the editor shows the off-line state.
    if (!session_.LinkOnline()) session_.Disconnect();
}

std::unique_ptr<Transport> EditorLink::MakeSerial(const QString& port) {
    return std::make_unique<SerialTransport>(port);
}

std::unique_ptr<Transport> EditorLink::MakeNetwork(const QString& address) {
    QHostAddress unit(address);
    // Only a literal IPv4 address passes. A host name or an IPv6 address gives no transport, and
    // where_ keeps its previous text.
    if (unit.isNull() || unit.protocol() != QAbstractSocket::IPv4Protocol) return nullptr;
    NetPorts ports;
    ports.udp = static_cast<quint16>(options_.udpPort);
    ports.tcp = static_cast<quint16>(options_.tcpPort);
    where_ = QStringLiteral("IP : %1").arg(unit.toString());
    return std::make_unique<NetTransport>(unit, ports);
}

std::unique_ptr<Transport> EditorLink::MakeUsb() {
    if (!hid_) hid_ = std::make_unique<HidApiBackend>();
    // Enumerated again because the unit may have been unplugged since usbPresent was asked. With
    // several units, the first one listed is used.
    auto devices = hid_->Enumerate();
    if (devices.empty()) return nullptr;
    where_ = QStringLiteral("USB");
    return std::make_unique<UsbTransport>(*hid_, devices.front().path);
}

}  // namespace korvade
