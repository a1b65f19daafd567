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

// The serial ports to try, in scan order: the system's ports (device paths such as /dev/ttyS0)
// together with `extra` ports named on the command line, in natural order, each once.
std::vector<std::string> SerialPortList(const std::vector<std::string>& extra = {});

}  // namespace korvade
