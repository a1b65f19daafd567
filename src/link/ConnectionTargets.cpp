/*
 * Turns a connection target, one named place or a search, into transports. Candidates() hands out
 * callbacks that run the Make functions here, so nothing is looked up or opened until one is
 * called, and this object must outlive the candidates it gave. Discovery and the HID backend are
 * created on first use and then kept. A network unit goes from the discovered or default address
 * through MakeNetwork, which leaves the reason for a null result in hostError_.
 */
#include "link/ConnectionTargets.h"

#include <QHostAddress>
#include <QHostInfo>

#include "link/Discovery.h"
#include "link/HidApiBackend.h"
#include "link/SerialPorts.h"
#include "link/SerialTransport.h"
#include "link/UsbTransport.h"

namespace korvade {

// The first name given wins: a port together with a host and usb gives Serial, and the host is
// dropped. With nothing named, kind keeps its default, Scan.
ConnectionTarget ConnectionTarget::Named(const std::string& port, const std::string& host, bool usb, NetPorts ports) {
    ConnectionTarget target;
    target.ports = ports;
    if (!port.empty()) {
        target.kind = Kind::Serial;
        target.port = port;
    } else if (!host.empty()) {
        target.kind = Kind::Network;
        target.host = host;
    } else if (usb) {
        target.kind = Kind::Usb;
    }
    return target;
}

ConnectionTargets::ConnectionTargets(ConnectionTarget target) : target_(std::move(target)) {}

// Defined here because the header only forward-declares Discovery and HidApiBackend, and
// unique_ptr needs the complete types to delete them.
ConnectionTargets::~ConnectionTargets() = default;

// Repeated calls reuse one Discovery, so addresses found earlier stay listed. Answers arrive later
// through the event loop; true does not mean that a unit was found.
bool ConnectionTargets::StartDiscovery() {
    if (!discovery_) {
        discovery_ = std::make_unique<Discovery>();
        discovery_->onLog = [this](const std::string& line) {
            if (onDiscoveryLog) onDiscoveryLog(line);
        };
    }
    return discovery_->Discover();
}

std::optional<std::string> ConnectionTargets::DiscoveredAddress() const {
    if (!discovery_) return std::nullopt;
    auto address = discovery_->SelectedAddress();
    if (!address) return std::nullopt;
    return address->toString().toStdString();
}

std::string ConnectionTargets::SearchAddress() const {
    return DiscoveredAddress().value_or(kDefaultUnitAddress);
}

std::unique_ptr<Transport> ConnectionTargets::MakeSerial(const std::string& port) {
    return std::make_unique<SerialTransport>(QString::fromStdString(port));
}

std::unique_ptr<Transport> ConnectionTargets::MakeNetwork(const std::string& address) {
    // Cleared first, so that a reason left by an earlier failure does not stay behind after a
    // success.
    hostError_.clear();
    const QString name = QString::fromStdString(address);
    QHostAddress unit(name);
    // A null address means the text is no literal address and has to be looked up as a name.
    // fromName blocks the calling thread until the lookup ends.
    if (unit.isNull()) {
        // A name: the unit speaks IPv4 only, so the first IPv4 address it stands for is taken.
        const QHostInfo info = QHostInfo::fromName(name);
        for (const QHostAddress& found : info.addresses())
            if (found.protocol() == QAbstractSocket::IPv4Protocol) {
                unit = found;
                break;
            }
        if (unit.isNull()) {
            hostError_ = info.error() != QHostInfo::NoError ? "cannot look up '" + address + "': " +
                                                                  info.errorString().toStdString()
                                                            : "'" + address + "' has no IPv4 address";
            return nullptr;
        }
    } else if (unit.protocol() != QAbstractSocket::IPv4Protocol) {
        hostError_ = "'" + address + "' is not an IPv4 address (the unit speaks IPv4 only)";
        return nullptr;
    }
    return std::make_unique<NetTransport>(unit, target_.ports);
}

HidApiBackend& ConnectionTargets::Hid() {
    if (!hid_) hid_ = std::make_unique<HidApiBackend>();
    return *hid_;
}

bool ConnectionTargets::UsbPresent() {
    return !Hid().Enumerate().empty();
}

std::unique_ptr<Transport> ConnectionTargets::MakeUsb() {
    // Enumerated again rather than relying on an earlier UsbPresent(), since the unit may have
    // been unplugged in between.
    auto devices = Hid().Enumerate();
    if (devices.empty()) return nullptr;
    return std::make_unique<UsbTransport>(Hid(), devices.front().path);
}

std::unique_ptr<Transport> ConnectionTargets::MakeTargetTransport() {
    switch (target_.kind) {
        case ConnectionTarget::Kind::Serial: return MakeSerial(target_.port);
        case ConnectionTarget::Kind::Network: return MakeNetwork(target_.host);
        case ConnectionTarget::Kind::Usb: return MakeUsb();
        case ConnectionTarget::Kind::Scan: break;
    }
    return nullptr;
}

ConnectionManager::Candidates ConnectionTargets::Candidates(UndiscoveredNetwork undiscovered) {
    ConnectionManager::Candidates candidates;
    switch (target_.kind) {
        case ConnectionTarget::Kind::Scan:
            candidates.usbPresent = [this] { return UsbPresent(); };
            // Evaluated at each call, so a discovery answer that arrives after Candidates()
            // returned still counts.
            candidates.networkKnown = [this, undiscovered] {
                return undiscovered == UndiscoveredNetwork::TryDefaultAddress || DiscoveredAddress().has_value();
            };
            // The port settings are copied into the callback, but the list itself is built anew at
            // each call.
            candidates.serialPorts = [ports = target_.searchPorts, all = target_.allPorts] {
                return SearchPortList(ports, all);
            };
            candidates.makeUsb = [this] { return MakeUsb(); };
            // The address is chosen when the transport is made, not when the candidates are.
            candidates.makeNetwork = [this] { return MakeNetwork(SearchAddress()); };
            break;
        case ConnectionTarget::Kind::Serial:
            // The callbacks a direct target leaves unset are empty std::functions; calling one
            // throws, so they have to be tested first.
            candidates.serialPorts = [port = target_.port] { return std::vector<std::string>{port}; };
            break;
        case ConnectionTarget::Kind::Network:
            candidates.networkKnown = [] { return true; };
            candidates.makeNetwork = [this] { return MakeNetwork(target_.host); };
            break;
        case ConnectionTarget::Kind::Usb:
            candidates.usbPresent = [this] { return UsbPresent(); };
            candidates.makeUsb = [this] { return MakeUsb(); };
            break;
    }
    candidates.makeSerial = [this](const std::string& port) { return MakeSerial(port); };
    return candidates;
}

}  // namespace korvade
