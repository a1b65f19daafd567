#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/ConnectionManager.h"
#include "link/NetTransport.h"
#include "link/Transport.h"

namespace korvade {

class Discovery;
class HidApiBackend;

// The network unit's address until discovery has found one.
inline constexpr char kDefaultUnitAddress[] = "169.254.67.10";

// Where a unit is looked for: a search of USB, network and serial ports, or one named place.
struct ConnectionTarget {
    enum class Kind { Scan, Serial, Network, Usb };
    Kind kind = Kind::Scan;
    std::string port;  // Serial: the device
    std::string host;  // Network: the unit's IPv4 address or host name
    NetPorts ports;    // Network (and a scan's network candidate): the unit's UDP and TCP ports
    // Scan: serial ports tried beside the USB serial adapters (named or remembered), and whether
    // every serial port of the machine is tried instead of the adapters only.
    std::vector<std::string> searchPorts;
    bool allPorts = false;

    bool Direct() const { return kind != Kind::Scan; }

    // The target a command line names: a serial port, else a network unit, else the USB unit when
    // asked for, else a scan.
    static ConnectionTarget Named(const std::string& port, const std::string& host, bool usb, NetPorts ports);
};

// Whether a scan tries the network unit when discovery has found none.
enum class UndiscoveredNetwork { Skip, TryDefaultAddress };

// Turns a connection target into transports: the one place that knows how a serial port, a network
// unit or the USB unit is opened, which candidates a search tries, and the default unit address.
// The editor and the command-line tool both reach their unit through it.
class ConnectionTargets {
  public:
    explicit ConnectionTargets(ConnectionTarget target);
    ~ConnectionTargets();
    ConnectionTargets(const ConnectionTargets&) = delete;
    ConnectionTargets& operator=(const ConnectionTargets&) = delete;

    const ConnectionTarget& Target() const { return target_; }

    // Hears a traffic-log line for every discovery answer ("UDP R ...").
    std::function<void(const std::string&)> onDiscoveryLog;

    // Asks the network which units are out there (as at every start of a scan); false when the
    // discovery socket cannot be bound.
    bool StartDiscovery();
    // The unit discovery selected, if any has answered.
    std::optional<std::string> DiscoveredAddress() const;
    // The address a search tries for the network unit: the one discovery found, else the default.
    std::string SearchAddress() const;

    // A transport to a serial device.
    std::unique_ptr<Transport> MakeSerial(const std::string& port);
    // A transport to a network unit at `address` (an IPv4 address, or a host name, which is looked
    // up and stands for its first IPv4 address) on the target's ports; null when there is no such
    // address, with the reason in HostError().
    std::unique_ptr<Transport> MakeNetwork(const std::string& address);
    const std::string& HostError() const { return hostError_; }
    // A transport to the first USB unit plugged in; null when there is none.
    std::unique_ptr<Transport> MakeUsb();
    bool UsbPresent();
    // The transport of a direct target; null when it cannot be made (a host without an IPv4
    // address, no USB unit plugged in).
    std::unique_ptr<Transport> MakeTargetTransport();

    // What a search tries. A scan: the USB unit when one is plugged in, else the network unit that
    // discovery found (or the default address, when asked), then the USB serial adapters and the
    // target's search ports (every serial port of the machine with allPorts) in natural order. A
    // direct target: only the place it names.
    ConnectionManager::Candidates Candidates(UndiscoveredNetwork undiscovered = UndiscoveredNetwork::Skip);

  private:
    HidApiBackend& Hid();

    ConnectionTarget target_;
    std::unique_ptr<HidApiBackend> hid_;
    std::unique_ptr<Discovery> discovery_;
    std::string hostError_;
};

}  // namespace korvade
