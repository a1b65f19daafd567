#pragma once
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>
#include <string>

#include "link/Transport.h"

namespace korvade {

inline constexpr quint16 kUnitUdpPort = 39030;
inline constexpr quint16 kUnitTcpPort = 9761;

// The unit's ports (other ports only in tests).
struct NetPorts {
    quint16 udp = kUnitUdpPort;
    quint16 tcp = kUnitTcpPort;
};

// The network link: every frame goes to the unit both as a UDP datagram and over a TCP
// connection; frames come back over either path. Only the unit is listened to: datagrams from
// any other address or port than the unit's address and UDP port are dropped unseen, and TCP data
// comes from the connection to the unit.
// A TCP read of five bytes or fewer asks for the last frame again (it is re-sent over TCP).
// Socket errors do not end the link (an unanswered frame ends in the link's time-out); a TCP
// client's error is told to onTcpError, for a caller that explains why nothing answers.
class NetTransport : public Transport {
  public:
    using Ports = NetPorts;

    explicit NetTransport(QHostAddress unit, Ports ports = NetPorts{});
    ~NetTransport() override;

    LinkKind Kind() const override { return LinkKind::Network; }
    // Binds the UDP socket (to a port the system picks) and starts connecting the TCP client.
    bool Open() override;
    void Close() override;
    void WriteFrame(const Bytes& frame) override;
    std::string ErrorText() const override { return error_; }
    std::string Where() const override { return "IP : " + unit_.toString().toStdString(); }

    // Points both paths at another unit address (the TCP client reconnects when open).
    void SetUnitAddress(const QHostAddress& unit);
    const QHostAddress& UnitAddress() const { return unit_; }
    bool TcpConnected() const { return tcp_.state() == QAbstractSocket::ConnectedState; }
    // The local UDP port (0 while closed).
    quint16 UdpLocalPort() const { return udp_.localPort(); }

    // TCP client state for a status line: "Network Connecting", "Connecting IP:" and the address.
    std::function<void(const std::string&)> onStatus;
    // The TCP client's error ("Connection refused", "Network unreachable").
    std::function<void(const std::string&)> onTcpError;

  private:
    void ReadDatagrams();
    void ReadTcp();
    void Post(std::function<void()> call);
    void Status(const std::string& text) const {
        if (onStatus) onStatus(text);
    }

    QHostAddress unit_;
    Ports ports_;
    bool open_ = false;
    QUdpSocket udp_;
    QTcpSocket tcp_;
    Bytes lastFrame_;
    std::string error_;
    QObject context_;  // receiver of socket signals and queued calls; they die with this transport
};

// True when `sender` is `unit` (an IPv4-mapped IPv6 sender counts as its IPv4 address).
bool SameIpv4Host(const QHostAddress& sender, const QHostAddress& unit);

}  // namespace korvade
