#include "ui/mainwindow/EditorLink.h"

#include <QStringList>

#include "fleet/UnitPlace.h"
#include "link/ConnectionTargets.h"
#include "ui/dialogs/ScanDialog.h"
#include "ui/app/UiText.h"

namespace korvade {

namespace {
constexpr char kNoDeviceKey[] = "SID_NO_DEVICE";

// At most one of port, host and USB is given (the options say so).
ConnectionTarget TargetOf(const EditorOptions& options) {
    NetPorts ports{static_cast<quint16>(options.udpPort), static_cast<quint16>(options.tcpPort)};
    return ConnectionTarget::Named(options.port.toStdString(), options.host.toStdString(), options.usb, ports);
}
}  // namespace

EditorLink::EditorLink(Session& session, const EditorOptions& options)
    : session_(session), targets_(std::make_unique<ConnectionTargets>(TargetOf(options))) {
    targets_->onDiscoveryLog = [this](const std::string& line) { session_.NotifyTraffic(line); };
    // As at every start of the editor: ask the network which units are out there.
    if (Scanning()) targets_->StartDiscovery();
    SetCandidates(targets_->Candidates());
    session_.AddObserver(this);
}

EditorLink::~EditorLink() {
    session_.RemoveObserver(this);
    if (scanDialog_) disconnect(scanDialog_, nullptr, this, nullptr);
    scan_.reset();
}

bool EditorLink::Scanning() const {
    return !targets_->Target().Direct();
}

const ConnectionTarget& EditorLink::Target() const { return targets_->Target(); }

void EditorLink::UseTarget(const ConnectionTarget& target) {
    if (session_.HasLink() || session_.LinkOnline()) session_.Disconnect();
    scan_.reset();  // lets go of the old targets' transports first
    targets_ = std::make_unique<ConnectionTargets>(target);
    targets_->onDiscoveryLog = [this](const std::string& line) { session_.NotifyTraffic(line); };
    // An address given to the unit or typed for it is the one to use; a search asks the network again.
    if (target.kind == ConnectionTarget::Kind::Network) givenAddress_.reset();
    addressPending_ = givenAddress_.has_value();
    if (Scanning()) targets_->StartDiscovery();
    SetCandidates(targets_->Candidates());
    RequestConnect();
}

void EditorLink::GoOffline() {
    scan_->CloseDialog();
    if (session_.HasLink() || session_.State() != LinkState::Offline) session_.Disconnect();
}

std::optional<std::size_t> EditorLink::UnitIn(const Venue& venue) const {
    if (session_.HasLink()) return UnitOfLink(venue, session_);
    return UnitNamedBy(venue, targets_->Target(), session_.CurrentDeviceId());
}

QString EditorLink::UnitAddress() const {
    if (givenAddress_) return QString::fromStdString(*givenAddress_);
    const ConnectionTarget& target = targets_->Target();
    if (target.kind == ConnectionTarget::Kind::Network) return QString::fromStdString(target.host);
    return QString::fromStdString(targets_->DiscoveredAddress().value_or(kDefaultUnitAddress));
}

void EditorLink::UseUnitAddress(const QString& address) {
    givenAddress_ = address.toStdString();
    addressPending_ = true;
    ApplyUnitAddress();
}

void EditorLink::ApplyUnitAddress() {
    if (!addressPending_ || session_.HasLink()) return;
    addressPending_ = false;
    ConnectionManager::Candidates candidates = targets_->Candidates();
    if (!candidates.makeNetwork) return;  // a serial or USB unit only: no network candidate
    candidates.networkKnown = [] { return true; };
    candidates.makeNetwork = [this] { return targets_->MakeNetwork(*givenAddress_); };
    SetCandidates(std::move(candidates));
}

QString EditorLink::Where() const {
    return QString::fromStdString(session_.LinkWhere());
}

void EditorLink::SetCandidates(ConnectionManager::Candidates candidates) {
    // The dialog's port list follows every reading of the serial ports.
    auto ports = std::move(candidates.serialPorts);
    candidates.serialPorts = [this, ports] {
        std::vector<std::string> list = ports ? ports() : std::vector<std::string>{};
        if (scanDialog_) {
            QStringList names;
            for (const std::string& port : list) names << QString::fromStdString(port);
            scanDialog_->SetPorts(names);
        }
        return list;
    };
    // The old manager lets go of the session's hooks before the new one takes them.
    scan_.reset();
    scan_ = std::make_unique<ConnectionManager>(session_, session_.Timers(), std::move(candidates));
    scan_->onStatus = [this](const ScanStatus& status) { ShowScanStatus(status); };
}

void EditorLink::SetScanDialog(ScanDialog* dialog) {
    scanDialog_ = dialog;
    if (!scanDialog_) return;
    connect(scanDialog_, &ScanDialog::StartScanRequested, this, [this] { scan_->StartScan(); });
    connect(scanDialog_, &ScanDialog::DemoRequested, this, [this] { Demo(); });
}

void EditorLink::Status(const QString& text) {
    emit StatusText(text);
}

void EditorLink::RequestConnect() {
    if (session_.LinkOnline()) {
        session_.ScheduleDisconnect();
        return;
    }
    ApplyUnitAddress();
    scan_->RequestConnect();
    // A direct connection shows the dialog only when it fails.
    if (Scanning() && scanDialog_) scanDialog_->ShowScan();
}

QString EditorLink::DisconnectedText() { return Text("SID_LINK_DISCONNECTED"); }

QString EditorLink::BarText() const {
    if (!lastStatus_) return DisconnectedText();
    const ScanStatus& status = *lastStatus_;
    // After a disconnect the editor asked for, the search says "Link Broken" (its own rule), but
    // no link broke.
    if (status.statusKey == "SID_LINK_BROKEN" && status.openError.empty() && !linkBroke_) return DisconnectedText();
    QString line = ScanLineText(status);
    QString counter = ScanCounterText(status);
    if (!counter.isEmpty()) line += QStringLiteral("  ") + counter;
    // The search is over without a unit, but one answered with another device id: say which.
    if (status.statusKey == "SID_NO_DEVICE" && status.openError.empty() && status.foreignId)
        line += QStringLiteral(" (") + ScanReasonText(status) + QLatin1Char(')');
    return line;
}

void EditorLink::LinkStateChanged(LinkState state) {
    if (state == LinkState::Connecting) linkBroke_ = false;
    if (state != LinkState::Offline) return;
    lastStatus_.reset();
    Status(BarText());
}

void EditorLink::ShowScanStatus(const ScanStatus& status) {
    lastStatus_ = status;
    Status(BarText());
    if (!scanDialog_) return;
    scanDialog_->ShowStatus(status);
    if (!status.visible) {
        scanDialog_->CloseScan();
    } else if (status.buttonsEnabled && status.statusKey == kNoDeviceKey) {
        scanDialog_->ShowScan();  // the search is over without a unit
    }
}

void EditorLink::LinkBroken() {
    linkBroke_ = true;
    if (scanDialog_) scanDialog_->ShowScan();
}

void EditorLink::Demo() {
    scan_->CloseDialog();
    // An attempt still open is abandoned and the editor shows the off-line state.
    if (!session_.LinkOnline()) session_.Disconnect();
}

}  // namespace korvade
