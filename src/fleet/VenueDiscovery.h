#pragma once
#include <QHostAddress>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fleet/Venue.h"

namespace korvade {

class Discovery;

// The units that answer discovery, as a venue of network units (by address, with the device id
// each answered with). Nothing waits here: answers arrive on the caller's event loop while it runs.
class VenueDiscovery {
  public:
    explicit VenueDiscovery(quint16 udpPort);
    ~VenueDiscovery();
    VenueDiscovery(const VenueDiscovery&) = delete;
    VenueDiscovery& operator=(const VenueDiscovery&) = delete;

    // Sends the discovery request (again: units switched on since are heard too); false when it could
    // not be sent.
    bool Start();
    // The units heard so far, in discovery's order.
    Venue Found() const;
    // The addresses two units answered from (each would take part of every exchange).
    const std::vector<std::string>& Conflicts() const { return conflicts_; }

    // Another unit was heard: Found() lists it.
    std::function<void()> onFound;

  private:
    std::unique_ptr<Discovery> discovery_;
    // One unit answers the discovery frame once and the text once: two answers of one kind from
    // one address are two units.
    std::map<std::pair<std::uint32_t, bool>, int> answers_;
    std::map<std::uint32_t, int> ids_;
    std::vector<std::string> conflicts_;
};

// "a.b.c.d" of an IPv4 address held as a number.
std::string AddressText(std::uint32_t address);

}  // namespace korvade
