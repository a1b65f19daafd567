#pragma once
#include <QObject>
#include <QUdpSocket>
#include <string>

#include "sim/TwinFilter.h"
#include "sim/VirtualUnit.h"

namespace korvade {

// Serves the unit over UDP on a loopback address (127.0.0.1 unless told otherwise): one datagram is
// one frame, and every answer goes back to the sender's address and port, one datagram per frame,
// from the unit's own address. The unit also listens for the discovery request the editor sends to
// the multicast group 239.254.50.123 (same port, joined on the loopback interface when the system
// allows it) and, on a port of its own, for the discovery text "Discovery: Who is out there?".
//
// A second unit may be set to share the address (SetSecondUnit): it receives every datagram too and
// answers it from the same sockets, as on a network where two units were given one address.
//
// Nothing is ever sent to an address other than loopback: datagrams from anywhere else are
// ignored, and only loopback addresses can be bound.
class UnitUdpServer : public QObject {
  public:
    static constexpr const char* kDiscoveryGroup = "239.254.50.123";

    UnitUdpServer(VirtualUnit& unit, TwinFilter* twins, QObject* parent = nullptr);

    // Binds address:port (0: a free port) and joins the discovery group on that port; false with
    // the reason in `error` when the port cannot be bound or the address is no loopback address.
    // Not being able to join the group is no failure (see MulticastJoined, MulticastError).
    bool Bind(quint16 port, std::string& error, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    // Binds address:port (0: a free port) for the discovery text.
    bool BindDiscovery(quint16 port, std::string& error,
                       const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));

    // A second unit at this address, or null for none. It gets every datagram after the first unit
    // (unicast frames without the twin filter: its TCP copies never reach it) and answers each
    // as it would alone.
    void SetSecondUnit(VirtualUnit* unit) { second_ = unit; }

    quint16 Port() const { return socket_.localPort(); }
    quint16 DiscoveryPort() const { return discovery_.localPort(); }
    bool MulticastJoined() const { return multicastJoined_; }
    const std::string& MulticastError() const { return multicastError_; }

  private:
    enum class Source { Unicast, Group, DiscoveryText };
    void Read(QUdpSocket& socket, Source source);
    void Handle(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort, Source source);
    void HandleAs(VirtualUnit& unit, TwinFilter* twins, const QByteArray& datagram, const QHostAddress& sender,
                  quint16 senderPort, Source source);
    void SendTo(const VirtualUnit& unit, QUdpSocket& socket, QByteArray datagram, QHostAddress to, quint16 port);
    void JoinGroup(quint16 port);

    VirtualUnit& unit_;
    TwinFilter* twins_;
    VirtualUnit* second_ = nullptr;
    QUdpSocket socket_;
    QUdpSocket group_;
    QUdpSocket discovery_;
    bool multicastJoined_ = false;
    std::string multicastError_;
};

}  // namespace korvade
