#pragma once
#include <cstddef>
#include <optional>

#include "fleet/Venue.h"
#include "link/ConnectionTargets.h"

namespace korvade {

class Session;

// Where a venue's unit is reached, as a connection target (its serial port, network address or USB).
ConnectionTarget UnitTarget(const VenueUnit& unit, const NetPorts& ports);

// The venue's unit a direct connection target names, addressed with `deviceId`; none for a search
// or a place the venue does not list.
std::optional<std::size_t> UnitNamedBy(const Venue& venue, const ConnectionTarget& target, int deviceId);

// The venue's unit the session's open link leads to (its place and the device id it addresses);
// none without a link.
std::optional<std::size_t> UnitOfLink(const Venue& venue, const Session& session);

}  // namespace korvade
