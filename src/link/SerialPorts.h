#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvade {

// Natural order of device names: runs of digits compare by their value, so ttyS2 comes before
// ttyS10; everything else compares character by character.
bool NaturalLess(std::string_view a, std::string_view b);

// Sorts port names in natural order and drops repeated names.
std::vector<std::string> SortPortNames(std::vector<std::string> names);

// Whether a device path is a USB serial adapter's (ttyUSB*, ttyACM*): the ports a unit is found on
// when nobody names one. Built-in ports and modems are not probed by an automatic search.
bool IsUsbSerialPort(std::string_view path);

// The ports an automatic search tries, in natural order, each once: the USB serial adapters among
// `system` together with the `named` ports (named on the command line or remembered); with
// `allPorts`, every port of `system` and the named ones.
std::vector<std::string> SearchPorts(const std::vector<std::string>& system, const std::vector<std::string>& named,
                                     bool allPorts);

// SearchPorts over the system's list of serial ports.
std::vector<std::string> SearchPortList(const std::vector<std::string>& named, bool allPorts);

// The serial ports to try, in scan order: the system's ports (device paths such as /dev/ttyS0)
// together with `extra` ports named on the command line, in natural order, each once.
std::vector<std::string> SerialPortList(const std::vector<std::string>& extra = {});

}  // namespace korvade
