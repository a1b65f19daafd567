/*
 * Translates between a venue's units and the places the link layer knows: a unit becomes a
 * connection target, and a target or an open session leads back to the unit's index. Both ways
 * back reduce their input to a kind, a place and a device id for UnitAt, which compares the place
 * with VenueUnit::Where(). The results are positions in venue.units, so they hold only while that
 * list is unchanged.
 */
#include "fleet/UnitPlace.h"

#include "link/Session.h"

namespace korvade {

namespace {

// The place must match letter for letter: a unit listed by host name is not found by its numeric
// address.
std::optional<std::size_t> UnitAt(const Venue& venue, VenueUnit::Kind kind, const std::string& where, int deviceId) {
    for (std::size_t i = 0; i < venue.units.size(); ++i) {
        const VenueUnit& unit = venue.units[i];
        // A USB link reaches the one unit plugged in, whatever id it answers with.
        if (unit.kind == kind && unit.Where() == where && (kind == VenueUnit::Kind::Usb || unit.deviceId == deviceId))
            return i;
    }
    return std::nullopt;
}

}  // namespace

ConnectionTarget UnitTarget(const VenueUnit& unit, const NetPorts& ports) {
    switch (unit.kind) {
        case VenueUnit::Kind::Network: return ConnectionTarget::Named("", unit.host, false, ports);
        case VenueUnit::Kind::Serial: return ConnectionTarget::Named(unit.port, "", false, ports);
        case VenueUnit::Kind::Usb: break;
    }
    // A USB unit has neither port nor host to give, so the flag alone names it.
    return ConnectionTarget::Named("", "", true, ports);
}

std::optional<std::size_t> UnitNamedBy(const Venue& venue, const ConnectionTarget& target, int deviceId) {
    switch (target.kind) {
        case ConnectionTarget::Kind::Scan: return std::nullopt;
        case ConnectionTarget::Kind::Serial: return UnitAt(venue, VenueUnit::Kind::Serial, target.port, deviceId);
        case ConnectionTarget::Kind::Network: return UnitAt(venue, VenueUnit::Kind::Network, target.host, deviceId);
        case ConnectionTarget::Kind::Usb: return UnitAt(venue, VenueUnit::Kind::Usb, "USB", deviceId);
    }
    return std::nullopt;
}

std::optional<std::size_t> UnitOfLink(const Venue& venue, const Session& session) {
    const std::optional<LinkKind> kind = session.Kind();
    if (!session.HasLink() || !kind) return std::nullopt;
    const int id = session.CurrentDeviceId();
    std::string where = session.LinkWhere();
    switch (*kind) {
        case LinkKind::Serial: return UnitAt(venue, VenueUnit::Kind::Serial, where, id);
        case LinkKind::Usb: return UnitAt(venue, VenueUnit::Kind::Usb, "USB", id);
        case LinkKind::Network: {
            // The link names its unit "IP : a.b.c.d".
            const std::string prefix = "IP : ";
            if (where.starts_with(prefix)) where.erase(0, prefix.size());
            return UnitAt(venue, VenueUnit::Kind::Network, where, id);
        }
    }
    return std::nullopt;
}

}  // namespace korvade
