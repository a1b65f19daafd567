#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace korvade {

// A venue file or a host list that cannot be used; the message says why and where.
class VenueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One unit of an installation: what it is called, where it is reached, its device id and,
// optionally, the file that is its design (a backup .unt or a preset .prs).
struct VenueUnit {
    enum class Kind { Network, Serial, Usb };
    std::string name;  // may be empty for a network unit
    Kind kind = Kind::Network;
    std::string host;  // Network: an IPv4 address or host name
    std::string port;  // Serial: the device
    int deviceId = 1;
    std::string design;  // a path, resolved against the venue file's folder; "" for none

    // Where the unit is reached: "127.0.0.2", "/dev/ttyUSB0", "USB".
    std::string Where() const;
    // How the unit is called in tables and messages: its name, else where it is.
    std::string Label() const;
    // The file name its backup takes in a folder: the name, else the address, and ".unt".
    std::string BackupFileName() const;
};

struct Venue {
    std::string name;
    std::vector<VenueUnit> units;
};

// The most units a venue holds.
inline constexpr std::size_t kMaxVenueUnits = 250;
// The longest unit name (it becomes a file name).
inline constexpr std::size_t kMaxUnitNameSize = 64;

// Reads a venue file (JSON):
//   { "venue": "Club", "units": [ { "name": "Main L", "host": "192.168.1.20", "id": 1,
//                                   "design": "designs/main-l.unt" },
//                                 { "name": "Sub 2", "port": "/dev/ttyUSB0", "id": 3 },
//                                 { "name": "Desk", "usb": true } ] }
// Every unit has exactly one of "host", "port" and "usb"; "id" is 1..250 (default 1); "name" is
// needed for a serial or USB unit. Refused (VenueError, naming the unit): unknown keys, a name that
// cannot be a file name, two units with one name or one backup file, one place and id twice, more
// than one USB unit.
Venue ReadVenueFile(const std::string& path);
// The same from the file's text; `folder` resolves relative design paths.
Venue ParseVenue(const std::string& text, const std::string& folder, const std::string& fileName);

// A venue of network units from "A,B,C" (addresses or host names, device id 1).
Venue VenueFromHosts(const std::string& list);

}  // namespace korvade
