#pragma once
#include <QHostAddress>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presets/UnitFile.h"
#include "sim/TwinFilter.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "sim/VirtualUnit.h"

namespace korvade {

struct VenueOptions {
    // Units 1..units; unit k is served on firstAddress + (k - 1) in the last octet.
    int units = 1;
    QHostAddress firstAddress{QStringLiteral("127.0.0.2")};
    // The same numbers on every address. 0: free numbers, picked by unit 1 and used by all.
    quint16 tcpPort = 9761;
    quint16 udpPort = 39030;
    quint16 discoveryPort = 30303;
    // Model, device id, lock and so on of every unit; the address it reports is its own.
    UnitOptions unit;
    // Every unit's stored content, from a backup; none: the venue's own presets (see VirtualVenue).
    std::optional<UnitFileContent> state;
};

// Many virtual units in one process, on one event loop: a room of units on the loopback network.
// Unit k (1-based) listens on its own loopback address with its own TCP, UDP and discovery-text
// sockets, its own twin filter and journal, joins the multicast discovery group and answers the
// group's discovery request from its own address, reporting that address as its own.
//
// Each unit holds two stored presets, so that a whole-unit backup has something to take, and runs
// the first: U01 "Main k" and U02 "Band k", both the demonstration preset with an EQ gain that
// differs from unit to unit. With VenueOptions::state every unit holds that backup instead (and
// runs U01 when it is stored).
//
// A twin (AddTwin) is a second unit at unit k's address: it receives every datagram sent to that
// address and answers it too, while TCP stays with unit k — two units given one address.
class VirtualVenue {
  public:
    static constexpr int kMaxUnits = 254;  // 127.0.0.1 onward; fewer from a later first address
    static constexpr int kFreePortAttempts = 8;

    explicit VirtualVenue(VenueOptions options);
    ~VirtualVenue();
    VirtualVenue(const VirtualVenue&) = delete;
    VirtualVenue& operator=(const VirtualVenue&) = delete;

    // Why these options cannot make a venue (no loopback IPv4 first address, a unit count out of
    // range, a last address beyond x.x.x.254); "" when they can.
    static std::string CheckOptions(const VenueOptions& options);

    // Serves every unit (and every twin added before); false with the reason when an address or
    // port cannot be bound — then nothing is served.
    bool Start(std::string& error);
    bool Started() const { return started_; }

    int Size() const { return static_cast<int>(units_.size()); }
    VirtualUnit& Unit(int k) { return *At(k).unit; }
    const VirtualUnit& Unit(int k) const { return *At(k).unit; }
    QHostAddress Address(int k) const { return At(k).address; }
    std::string AddressText(int k) const { return At(k).address.toString().toStdString(); }
    // Unit k's journal file (see VirtualUnit::GetJournal): Unit(k).GetJournal().AttachFile(...).

    // The port numbers every unit serves on (the chosen ones once started with 0).
    quint16 TcpPort() const { return tcpPort_; }
    quint16 UdpPort() const { return udpPort_; }
    quint16 DiscoveryPort() const { return discoveryPort_; }
    // Whether every unit joined the multicast discovery group (not possible on every system).
    bool MulticastJoined() const;
    std::string MulticastError() const;

    // Puts a second unit at unit k's address, set up as unit k was at the start; returns it. It is
    // served as soon as the venue is (at once when it is already running). A second call returns
    // the same twin.
    VirtualUnit& AddTwin(int k);
    // Unit k's twin, or null.
    VirtualUnit* Twin(int k) { return At(k).twin.get(); }

  private:
    struct Member {
        QHostAddress address;
        std::unique_ptr<VirtualUnit> unit;
        std::unique_ptr<VirtualUnit> twin;
        TwinFilter twins;
        std::unique_ptr<UnitTcpServer> tcp;
        std::unique_ptr<UnitUdpServer> udp;
    };

    Member& At(int k);
    const Member& At(int k) const;
    std::unique_ptr<VirtualUnit> MakeUnit(int k) const;
    bool Serve(Member& member, quint16& tcp, quint16& udp, quint16& discovery, std::string& error);
    bool ServeAll(quint16 tcp, quint16 udp, quint16 discovery, std::string& error);
    void StopAll();

    VenueOptions options_;
    std::vector<std::unique_ptr<Member>> units_;
    quint16 tcpPort_;
    quint16 udpPort_;
    quint16 discoveryPort_;
    bool started_ = false;
};

}  // namespace korvade
