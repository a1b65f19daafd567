#pragma once
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvade {

// The order of the found-unit list: the address as a 32-bit value in network byte order read as
// an unsigned number, so on a little-endian reading the last octet weighs most (x.x.x.5 comes
// before x.x.x.20, whatever the first octets).
std::uint32_t DiscoverySortKey(std::uint32_t ipv4);

// Adds a found address to `list`: into an empty list it goes as the only entry; otherwise, unless
// it is there already, before the first entry whose sort key is not smaller. Returns false when
// the list is unchanged.
bool InsertDiscoveredAddress(std::vector<std::uint32_t>& list, std::uint32_t ipv4);

// Finds units on the network. Discover() sends the discovery frame to a multicast group and the
// text "Discovery: Who is out there?" (with its closing zero byte) to the local broadcast address;
// every well-formed answer that comes back (see IsDiscoveryAnswer) names a unit by its sender
// address; other datagrams are only logged. Found addresses are kept in a sorted list whose first
// entry is selected. While a network link exists, answers do not change the list.
class Discovery {
  public:
    struct Targets {
        QHostAddress multicastGroup{QStringLiteral("239.254.50.123")};
        quint16 multicastPort = 39030;
        quint16 broadcastPort = 30303;
        // Where the text goes; unset: the local address with its last octet replaced by 255.
        std::optional<QHostAddress> broadcastAddress;
        // The PC's address; unset: the first IPv4 address the host name resolves to.
        std::optional<QHostAddress> localAddress;
    };

    Discovery();
    explicit Discovery(Targets targets);
    ~Discovery();
    Discovery(const Discovery&) = delete;
    Discovery& operator=(const Discovery&) = delete;

    // Sends both discovery datagrams (binding the socket first if needed); false when the socket
    // cannot be bound.
    bool Discover();
    // Empties the list (a new search from scratch).
    void Clear();
    // Selects entry `index` (the user picked it); ignored when out of range.
    void Select(int index);
    void SetLinkExists(bool exists) { linkExists_ = exists; }

    const std::vector<std::uint32_t>& Addresses() const { return addresses_; }
    // The selected entry, or -1 with an empty list.
    int Selected() const { return selected_; }
    std::optional<QHostAddress> SelectedAddress() const;
    // The local and broadcast addresses of the last Discover ("" before).
    const QString& LocalAddress() const { return local_; }
    const QString& BroadcastAddress() const { return broadcast_; }
    quint16 LocalPort() const { return socket_.localPort(); }

    // The list changed (an address was added); the selected entry is the one to use.
    std::function<void(const std::vector<std::uint32_t>& addresses, int selected)> onAddressesChanged;
    // Every discovery answer as it comes, from whom (even one from an address already listed: two
    // answers from one address mean two units were given it).
    std::function<void(const QHostAddress& sender, std::span<const std::uint8_t> answer)> onAnswer;
    // Traffic-log lines ("UDP R ..." for every answer).
    std::function<void(const std::string&)> onLog;

    static const char kDiscoveryText[];

  private:
    void ReadAnswers();
    void Answer(const QHostAddress& sender);
    void SendBroadcast(const QHostAddress& local);

    Targets targets_;
    QUdpSocket socket_;
    QObject context_;
    std::vector<std::uint32_t> addresses_;
    int selected_ = -1;
    bool linkExists_ = false;
    QString local_;
    QString broadcast_;
    int lookupId_ = -1;
};

// The first IPv4 address in `addresses` with its last octet replaced by 255 ("" when none).
QString BroadcastFor(const QHostAddress& local);

}  // namespace korvade
