/*
 * Collects the answers to a discovery request and presents them as a venue. The constructor hooks
 * two callbacks into the Discovery it owns: one notes device ids and shared addresses, the other
 * passes on that the address list changed. Found() joins that list with the noted ids each time it
 * is called.
 */
#include "fleet/VenueDiscovery.h"

#include <algorithm>

#include "link/Discovery.h"
#include "protocol/DeviceId.h"
#include "protocol/Message.h"

namespace korvade {

std::string AddressText(std::uint32_t a) {
    return std::to_string((a >> 24) & 255) + "." + std::to_string((a >> 16) & 255) + "." +
           std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255);
}

VenueDiscovery::VenueDiscovery(quint16 udpPort) {
    Discovery::Targets targets;
    targets.multicastPort = udpPort;
    discovery_ = std::make_unique<Discovery>(targets);
    discovery_->onAnswer = [this](const QHostAddress& sender, std::span<const std::uint8_t> bytes) {
        bool ok = false;
        const std::uint32_t ip = sender.toIPv4Address(&ok);
        if (!ok) return;
        const bool frame = !bytes.empty() && bytes[0] == 0x10;
        const std::string address = AddressText(ip);
        // A frame and a text from one address count 1 each; a second frame makes 2 and a conflict.
        // The search keeps an address from being listed again for its other kind or a later
        // request.
        if (++answers_[{ip, frame}] == 2 && std::find(conflicts_.begin(), conflicts_.end(), address) == conflicts_.end())
            conflicts_.push_back(address);
        if (frame) ids_[ip] = Message::Decode(bytes).deviceId;
    };
    discovery_->onAddressesChanged = [this](const std::vector<std::uint32_t>&, int) {
        if (onFound) onFound();
    };
}

// Defined here because unique_ptr needs the complete Discovery to delete it.
VenueDiscovery::~VenueDiscovery() = default;

bool VenueDiscovery::Start() {
    // Each request is answered anew: answers are counted per request, while an address found shared
    // stays named.
    answers_.clear();
    return discovery_->Discover();
}

Venue VenueDiscovery::Found() const {
    Venue venue;
    for (std::uint32_t a : discovery_->Addresses()) {
        VenueUnit unit;
        unit.host = AddressText(a);
        // Without a valid id from a frame, the unit keeps the default 1.
        if (auto id = ids_.find(a); id != ids_.end() && IsValidDeviceId(id->second)) unit.deviceId = id->second;
        venue.units.push_back(std::move(unit));
    }
    return venue;
}

}  // namespace korvade
