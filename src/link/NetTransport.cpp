#include "link/NetTransport.h"

#include <QNetworkDatagram>

#include "link/TrafficLog.h"

namespace korvade {
namespace {

constexpr qint64 kRepeatRequestMax = 5;  // a TCP read this short asks for the last frame again

std::span<const std::uint8_t> AsBytes(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

}  // namespace

bool SameIpv4Host(const QHostAddress& sender, const QHostAddress& unit) {
    bool senderIsV4 = false;
    bool unitIsV4 = false;
    const quint32 a = sender.toIPv4Address(&senderIsV4);
    const quint32 b = unit.toIPv4Address(&unitIsV4);
    if (senderIsV4 && unitIsV4) return a == b;
    return sender.isEqual(unit);
}

NetTransport::NetTransport(QHostAddress unit, Ports ports) : unit_(std::move(unit)), ports_(ports) {
    QObject::connect(&udp_, &QUdpSocket::readyRead, &context_, [this] { ReadDatagrams(); });
    QObject::connect(&tcp_, &QTcpSocket::readyRead, &context_, [this] { ReadTcp(); });
    QObject::connect(&tcp_, &QTcpSocket::stateChanged, &context_, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectingState) Status("Network Connecting");
        if (state == QAbstractSocket::ConnectedState)
            Status("Connecting IP:" + tcp_.peerAddress().toString().toStdString());
    });
    // The unit closing its end (switched off, restarted, cable pulled at its side) is a lost link
    // at once, as a vanished serial port is, instead of the next answer's time-out. A refused or
    // failed connection is not: the unit still takes the frames by UDP.
    QObject::connect(&tcp_, &QTcpSocket::disconnected, &context_, [this] {
        if (!open_) return;  // our own Close
        error_ = "the unit closed the connection";
        QMetaObject::invokeMethod(
            &context_, [this] { ReportLost(); }, Qt::QueuedConnection);
    });
    // Other socket errors do not end the link; they are told, for whoever explains a silence.
    QObject::connect(&tcp_, &QTcpSocket::errorOccurred, &context_, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) return;  // handled as disconnected
        if (onTcpError) onTcpError(tcp_.errorString().toStdString());
    });
}

NetTransport::~NetTransport() {
    QObject::disconnect(&udp_, nullptr, &context_, nullptr);
    QObject::disconnect(&tcp_, nullptr, &context_, nullptr);
    tcp_.abort();
    udp_.abort();
}

bool NetTransport::Open() {
    if (open_) return false;
    error_.clear();
    if (!udp_.bind(QHostAddress::AnyIPv4, 0)) {
        error_ = udp_.errorString().toStdString();
        return false;
    }
    tcp_.connectToHost(unit_, ports_.tcp);
    open_ = true;
    return true;
}

void NetTransport::Close() {
    if (!open_) return;
    open_ = false;
    tcp_.abort();
    udp_.close();
    lastFrame_.clear();
}

void NetTransport::SetUnitAddress(const QHostAddress& unit) {
    unit_ = unit;
    if (!open_) return;
    tcp_.abort();
    tcp_.connectToHost(unit_, ports_.tcp);
}

void NetTransport::WriteFrame(const Bytes& frame) {
    if (!open_ || frame.empty()) return;
    lastFrame_ = frame;
    const QByteArray data(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
    udp_.writeDatagram(data, unit_, ports_.udp);
    if (TcpConnected()) tcp_.write(data);
    // Shown without the leading 0x10 and the checksum.
    const std::size_t shown = FrameLengthShown(frame);
    if (shown >= 2) Log(TrafficLine(trafficprefix::NetWrite, std::span(frame).subspan(1, shown - 2), 1));
}

void NetTransport::Post(std::function<void()> call) {
    // From the event loop, not from inside a socket's signal: the receiver may destroy this transport.
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

void NetTransport::ReadDatagrams() {
    while (udp_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udp_.receiveDatagram();
        // Only the unit's own port speaks for it: another program on the unit's host (or one forging
        // its address from another port) is not listened to.
        if (!open_ || !SameIpv4Host(datagram.senderAddress(), unit_) || datagram.senderPort() != ports_.udp)
            continue;
        const QByteArray data = datagram.data();
        const auto bytes = AsBytes(data);
        Log(TrafficLine(trafficprefix::UdpRead, bytes.first(FrameLengthShown(bytes))));
        if (bytes.size() < 5 || bytes.size() != static_cast<std::size_t>(bytes[4]) + 8) continue;
        Post([this, data] {
            if (open_) HandOn(AsBytes(data));
        });
    }
}

void NetTransport::ReadTcp() {
    const QByteArray data = tcp_.readAll();
    if (!open_ || data.isEmpty()) return;
    const auto bytes = AsBytes(data);
    Log(TrafficLine(trafficprefix::NetRead, bytes.first(FrameLengthShown(bytes))));
    if (data.size() > kRepeatRequestMax) {
        Post([this, data] {
            if (open_) HandOn(AsBytes(data));
        });
        return;
    }
    if (lastFrame_.empty()) return;
    tcp_.write(reinterpret_cast<const char*>(lastFrame_.data()), static_cast<qint64>(lastFrame_.size()));
    const std::size_t shown = FrameLengthShown(lastFrame_);
    if (shown >= 2) Log(TrafficLine(trafficprefix::NetRepeat, std::span(lastFrame_).subspan(1, shown - 1), 1));
}

}  // namespace korvade
