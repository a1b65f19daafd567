/*
 * Builds the lists of serial ports to try, from the system's ports and the ports a caller names.
 * The list functions gather device paths, filtered to USB adapters unless all ports are wanted,
 * and pass them through SortPortNames, which relies on NaturalLess for both the order and the
 * removal of repeats.
 */
#include "link/SerialPorts.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace korvade {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the digit runs by value: skip leading zeros, then longer is larger.
            std::size_t ai = i;
            std::size_t bj = j;
            while (ai < a.size() && a[ai] == '0') ++ai;
            while (bj < b.size() && b[bj] == '0') ++bj;
            std::size_t aEnd = ai;
            std::size_t bEnd = bj;
            while (aEnd < a.size() && IsDigit(a[aEnd])) ++aEnd;
            while (bEnd < b.size() && IsDigit(b[bEnd])) ++bEnd;
            const std::string_view da = a.substr(ai, aEnd - ai);
            const std::string_view db = b.substr(bj, bEnd - bj);
            // With leading zeros gone, a longer run is a larger number, so ttyS2 sorts before
            // ttyS10 (one digit against two). Runs of equal length compare as text, which gives
            // the numeric order without converting, so long runs cannot overflow.
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            // Equal values: fewer leading zeros first, so the order stays strict.
            if (ai - i != bj - j) return ai - i < bj - j;
            i = aEnd;
            j = bEnd;
            continue;
        }
        // Compared as unsigned bytes, so that bytes above 127 sort after ASCII whether or not char
        // is signed.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One name has run out, so the one with less left comes first; two identical names give false,
    // as std::sort requires.
    return a.size() - i < b.size() - j;
}

std::vector<std::string> SortPortNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    // NaturalLess ties only identical strings, so sorting has put repeats next to each other,
    // where std::unique finds them.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool IsUsbSerialPort(std::string_view path) {
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so a bare name is used
    // whole.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    for (std::string_view prefix : {std::string_view("ttyUSB"), std::string_view("ttyACM")})
        if (name.size() > prefix.size() && name.starts_with(prefix) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsDigit))
            return true;
    return false;
}

std::vector<std::string> SearchPorts(const std::vector<std::string>& system, const std::vector<std::string>& named,
                                     bool allPorts) {
    std::vector<std::string> ports = named;
    for (const std::string& port : system)
        if (allPorts || IsUsbSerialPort(port)) ports.push_back(port);
    return SortPortNames(std::move(ports));
}

std::vector<std::string> SearchPortList(const std::vector<std::string>& named, bool allPorts) {
    std::vector<std::string> system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.push_back(info.systemLocation().toStdString());
    return SearchPorts(system, named, allPorts);
}

std::vector<std::string> SerialPortList(const std::vector<std::string>& extra) {
    std::vector<std::string> names = extra;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.push_back(info.systemLocation().toStdString());
    return SortPortNames(std::move(names));
}

}  // namespace korvade
