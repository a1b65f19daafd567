/*
 * Sends two search datagrams from one UDP socket and lists the senders of valid answers.
 * Discover() binds the socket if needed and sends the multicast frame at once; the broadcast text
 * follows at once when an address is configured, else when the host name lookup reports back.
 * Answers reach the same socket through the event loop, where each is logged, checked, passed to
 * onAnswer and, while no link exists, added to the sorted list.
 */
#include "link/Discovery.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <algorithm>

#include "link/TrafficLog.h"
#include "protocol/Commands.h"
#include "protocol/DiscoveryAnswer.h"

namespace korvade {

const char Discovery::kDiscoveryText[] = "Discovery: Who is out there?";

std::uint32_t DiscoverySortKey(std::uint32_t ipv4) {
    // Octets first one first in memory, read back as a little-endian number.
    return ((ipv4 & 0xFFu) << 24) | ((ipv4 & 0xFF00u) << 8) | ((ipv4 >> 8) & 0xFF00u) | (ipv4 >> 24);
}

// Expects `list` to be in key order already and keeps it so. Different addresses have different
// keys, so there are no ties.
bool InsertDiscoveredAddress(std::vector<std::uint32_t>& list, std::uint32_t ipv4) {
    if (std::find(list.begin(), list.end(), ipv4) != list.end()) return false;
    const std::uint32_t key = DiscoverySortKey(ipv4);
    auto at = std::find_if(list.begin(), list.end(), [key](std::uint32_t e) { return DiscoverySortKey(e) >= key; });
    list.insert(at, ipv4);
    return true;
}

QString BroadcastFor(const QHostAddress& local) {
    bool ok = false;
    const quint32 ip = local.toIPv4Address(&ok);
    if (!ok) return {};
    return QHostAddress((ip & 0xFFFFFF00u) | 0xFFu).toString();
}

Discovery::Discovery() : Discovery(Targets{}) {}

Discovery::Discovery(Targets targets) : targets_(std::move(targets)) {
    QObject::connect(&socket_, &QUdpSocket::readyRead, &context_, [this] { ReadAnswers(); });
}

Discovery::~Discovery() {
    // A lookup still running would otherwise call back into a destroyed object.
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    QObject::disconnect(&socket_, nullptr, &context_, nullptr);
}

bool Discovery::Discover() {
    // A bound socket is kept, so late answers to an earlier search still find its port. Port 0
    // lets the system choose one.
    if (socket_.state() != QAbstractSocket::BoundState && !socket_.bind(QHostAddress::AnyIPv4, 0)) return false;
    const Bytes frame = DiscoveryFrame();
    socket_.writeDatagram(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()),
                          targets_.multicastGroup, targets_.multicastPort);
    if (targets_.localAddress || targets_.broadcastAddress) {
        SendBroadcast(targets_.localAddress.value_or(QHostAddress()));
        return true;
    }
    // Drops a lookup still pending from an earlier call, so only the newest one sends a broadcast.
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = QHostInfo::lookupHost(QHostInfo::localHostName(), &context_, [this](const QHostInfo& info) {
        // Reset first, so that neither the destructor nor the next Discover() aborts a lookup that
        // is done.
        lookupId_ = -1;
        const auto addresses = info.addresses();
        auto v4 = std::find_if(addresses.begin(), addresses.end(),
                               [](const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; });
        SendBroadcast(v4 != addresses.end() ? *v4 : QHostAddress());
    });
    return true;
}

void Discovery::SendBroadcast(const QHostAddress& local) {
    local_ = local.isNull() ? QString() : local.toString();
    const QHostAddress target =
        targets_.broadcastAddress ? *targets_.broadcastAddress : QHostAddress(BroadcastFor(local));
    broadcast_ = target.isNull() ? QString() : target.toString();
    if (target.isNull()) return;
    socket_.writeDatagram(kDiscoveryText, sizeof kDiscoveryText, target, targets_.broadcastPort);  // with the zero
}

void Discovery::Clear() {
    addresses_.clear();
    selected_ = -1;
}

void Discovery::Select(int index) {
    if (index < 0 || index >= static_cast<int>(addresses_.size())) return;
    selected_ = index;
}

// selected_ is -1 exactly while the list is empty, since Clear, Select and Answer keep the two in
// step; the index needs no further check.
std::optional<QHostAddress> Discovery::SelectedAddress() const {
    if (selected_ < 0) return std::nullopt;
    return QHostAddress(addresses_[static_cast<std::size_t>(selected_)]);
}

void Discovery::ReadAnswers() {
    // Drains the socket: Qt does not emit readyRead again while a datagram is left unread.
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        const QByteArray data = datagram.data();
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                  static_cast<std::size_t>(data.size()));
        if (onLog) onLog(TrafficLine(trafficprefix::UdpRead, bytes.first(FrameLengthShown(bytes))));
        // Stray datagrams are logged but name no unit: auto-connect takes the first entry.
        if (!IsDiscoveryAnswer(bytes)) continue;
        if (onAnswer) onAnswer(datagram.senderAddress(), bytes);
        if (!linkExists_) Answer(datagram.senderAddress());
    }
}

void Discovery::Answer(const QHostAddress& sender) {
    bool ok = false;
    const quint32 ip = sender.toIPv4Address(&ok);
    if (!ok || !InsertDiscoveredAddress(addresses_, ip)) return;
    // An insertion can shift the entries, so the selection goes back to the front: with only .20
    // listed, an answer from .5 becomes entry 0 and is selected.
    selected_ = 0;
    if (onAddressesChanged) {
        // The copy keeps the callable alive if the handler replaces onAddressesChanged while it
        // runs.
        auto handler = onAddressesChanged;
        handler(addresses_, selected_);
    }
}

}  // namespace korvade
