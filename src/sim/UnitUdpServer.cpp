/*
 * Passes datagrams from three sockets to one or two units and sends their answers back to the
 * sender. One socket takes unicast frames, one the multicast group and one the discovery text, and
 * the Source given to Read tells them apart from there on. Bind also joins the group, whereas
 * BindDiscovery is a separate step. Each datagram is first tried as discovery text and only then
 * as a frame, and answers leave through SendTo after the answering unit's delay.
 */
#include "sim/UnitUdpServer.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <span>

#include "sim/AnswerDelay.h"

namespace korvade {

namespace {
std::span<const std::uint8_t> AsBytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

std::string Where(const QHostAddress& address, quint16 port) {
    return address.toString().toStdString() + ":" + std::to_string(port);
}

QNetworkInterface LoopbackInterface() {
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) return iface;
    // A default-constructed interface is not valid, which is how JoinGroup notices that none was
    // found.
    return {};
}
}  // namespace

UnitUdpServer::UnitUdpServer(VirtualUnit& unit, TwinFilter* twins, QObject* parent)
    : QObject(parent), unit_(unit), twins_(twins) {
    connect(&socket_, &QUdpSocket::readyRead, this, [this] { Read(socket_, Source::Unicast); });
    connect(&group_, &QUdpSocket::readyRead, this, [this] { Read(group_, Source::Group); });
    connect(&discovery_, &QUdpSocket::readyRead, this, [this] { Read(discovery_, Source::DiscoveryText); });
}

bool UnitUdpServer::Bind(quint16 port, std::string& error, const QHostAddress& address) {
    if (!address.isLoopback()) {
        error = "cannot bind UDP " + Where(address, port) + ": not a loopback address";
        return false;
    }
    if (!socket_.bind(address, port)) {
        error = "cannot bind UDP " + Where(address, port) + ": " + socket_.errorString().toStdString();
        return false;
    }
    // The bound port is asked for rather than reusing the argument, because with port 0 the system
    // has just chosen one.
    JoinGroup(socket_.localPort());
    return true;
}

bool UnitUdpServer::BindDiscovery(quint16 port, std::string& error, const QHostAddress& address) {
    if (!address.isLoopback()) {
        error = "cannot bind UDP " + Where(address, port) + ": not a loopback address";
        return false;
    }
    if (!discovery_.bind(address, port)) {
        error = "cannot bind UDP " + Where(address, port) + ": " + discovery_.errorString().toStdString();
        return false;
    }
    return true;
}

void UnitUdpServer::JoinGroup(quint16 port) {
    QHostAddress group(QString::fromLatin1(kDiscoveryGroup));
    QNetworkInterface loopback = LoopbackInterface();
    if (!loopback.isValid()) {
        multicastError_ = "no loopback interface";
        return;
    }
    // Bound to the group address itself, the socket receives the group's datagrams and nothing else.
    if (!group_.bind(group, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) ||
        !group_.joinMulticastGroup(group, loopback)) {
        // The text has to be fetched before close, which resets the socket's error string.
        multicastError_ = group_.errorString().toStdString();
        // The bind may have succeeded and only the join failed, so the socket is closed to give
        // the port up again.
        group_.close();
        return;
    }
    multicastJoined_ = true;
}

void UnitUdpServer::Read(QUdpSocket& socket, Source source) {
    // Drains the queue, because Qt does not signal readyRead again for later datagrams while
    // earlier ones are left unread.
    while (socket.hasPendingDatagrams()) {
        QNetworkDatagram datagram = socket.receiveDatagram();
        if (!datagram.isValid()) continue;
        Handle(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()), source);
    }
}

void UnitUdpServer::Handle(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort, Source source) {
    // Stands ahead of both units, so a datagram from elsewhere is not even journaled. Port 0
    // leaves no address to answer to.
    if (!sender.isLoopback() || senderPort == 0) return;
    HandleAs(unit_, twins_, datagram, sender, senderPort, source);
    if (second_) HandleAs(*second_, nullptr, datagram, sender, senderPort, source);
}

void UnitUdpServer::HandleAs(VirtualUnit& unit, TwinFilter* twins, const QByteArray& datagram,
                             const QHostAddress& sender, quint16 senderPort, Source source) {
    // The text is recognised on all three sockets, not just on the discovery port.
    if (auto text = unit.AnswerDiscoveryText(AsBytes(datagram))) {
        // A request that came through the group is answered from the unicast socket, since group_
        // is bound to the multicast address and the answer should carry the unit's own.
        QUdpSocket& from = source == Source::DiscoveryText ? discovery_ : socket_;
        SendTo(unit, from, QByteArray::fromStdString(*text), sender, senderPort);
        return;
    }
    // The discovery port serves the text alone; a frame sent there ends here without reaching
    // HandleFrame.
    if (source == Source::DiscoveryText) return;
    Bytes frame(datagram.begin(), datagram.end());
    // The multicast request has no TCP twin; unicast frames may.
    if (source == Source::Unicast && twins && !twins->Accept(TwinFilter::Path::Udp, frame)) return;
    for (const Bytes& chunk : unit.HandleFrame(frame, FrameOrigin::Datagram))
        SendTo(unit, socket_,
               QByteArray(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size())), sender,
               senderPort);
}

// Datagram and address are taken by value because the delayed callback needs them after the
// caller's own have gone.
void UnitUdpServer::SendTo(const VirtualUnit& unit, QUdpSocket& socket, QByteArray datagram, QHostAddress to,
                           quint16 port) {
    if (!to.isLoopback()) return;
    QPointer<QUdpSocket> from(&socket);
    AfterAnswerDelay(this, unit.AnswerTimers(), unit.Faults().delayMs, [from, datagram, to, port] {
        if (from) from->writeDatagram(datagram, to, port);
    });
}

}  // namespace korvade
