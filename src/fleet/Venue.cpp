/*
 * Builds a Venue from a JSON file or a comma-separated host list and refuses bad input with a
 * VenueError at the first problem met. A file's bytes go to ParseVenue, which checks the
 * document's shape, has ReadUnit check each entry on its own and then lets CheckDistinct compare
 * the units with one another. A host list skips the JSON steps but ends in the same CheckDistinct.
 * The comparison comes last because it needs every unit's place, id and backup file name settled.
 */
#include "fleet/Venue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "protocol/DeviceId.h"

namespace korvade {

namespace {

// A venue file is a short list; anything larger is no venue file.
constexpr std::size_t kMaxVenueFileSize = 1 << 20;

// Changes only A to Z, whatever the locale: "Main L" and "MAIN L" become equal, while the bytes of
// a non-ASCII letter stay as they are.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// Why `name` cannot name a file in any folder a backup may be copied to; "" when it can.
std::string NameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    // Counted in bytes, not letters, and without the ".unt" that BackupFileName() appends: a
    // 64-byte name gives a 68-byte file name.
    if (name.size() > kMaxUnitNameSize) return "is longer than " + std::to_string(kMaxUnitNameSize) + " bytes";
    if (name == "." || name == "..") return "cannot name a file";
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.') return "begins or ends with a blank or ends with a dot";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return "holds a control character";
        if (std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("holds the character '") + static_cast<char>(c) + "', which a file name cannot hold";
    }
    return {};
}

std::string HostProblem(const std::string& host) {
    if (host.empty()) return "is empty";
    if (host.size() > 253) return "is too long";
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return "is no address or host name";
    return {};
}

// Runs before ReadUnit has checked the entry, so it tests each type itself. Counts from 1: index 2
// named "Sub" gives: unit 3 ("Sub").
std::string UnitLabel(const nlohmann::json& entry, std::size_t index) {
    std::string label = "unit " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        label += " (\"" + entry["name"].get<std::string>() + "\")";
    return label;
}

// The key must be present, since at() throws the JSON library's own exception otherwise; callers
// test contains() first.
std::string String(const nlohmann::json& entry, const char* key, const std::string& where) {
    const auto& value = entry.at(key);
    if (!value.is_string()) throw VenueError(where + ": \"" + key + "\" is not a text");
    return value.get<std::string>();
}

VenueUnit ReadUnit(const nlohmann::json& entry, const std::string& folder, const std::string& where) {
    if (!entry.is_object()) throw VenueError(where + ": not an object");
    static const std::set<std::string> kKeys = {"name", "host", "port", "usb", "id", "design"};
    // A misspelt optional key such as "desgin" would otherwise pass unnoticed and leave the unit
    // without its design.
    for (const auto& [key, value] : entry.items())
        if (!kKeys.contains(key)) throw VenueError(where + ": unknown key \"" + key + "\"");
    VenueUnit unit;
    if (entry.contains("name")) {
        unit.name = String(entry, "name", where);
        if (std::string why = NameProblem(unit.name); !why.empty()) throw VenueError(where + ": the name " + why);
    }
    // Counts keys, not values: "usb": false beside a "host" makes two places and is refused.
    const int places = int(entry.contains("host")) + int(entry.contains("port")) + int(entry.contains("usb"));
    if (places != 1) throw VenueError(where + ": give exactly one of \"host\", \"port\" and \"usb\"");
    if (entry.contains("host")) {
        unit.kind = VenueUnit::Kind::Network;
        unit.host = String(entry, "host", where);
        if (std::string why = HostProblem(unit.host); !why.empty()) throw VenueError(where + ": the host " + why);
    } else if (entry.contains("port")) {
        unit.kind = VenueUnit::Kind::Serial;
        unit.port = String(entry, "port", where);
        if (unit.port.empty()) throw VenueError(where + ": the port is empty");
    } else {
        // Exactly one place key exists and it is neither host nor port, so "usb" is present; [] on
        // a const object needs that.
        if (!entry["usb"].is_boolean() || !entry["usb"].get<bool>())
            throw VenueError(where + ": \"usb\" is true or absent");
        unit.kind = VenueUnit::Kind::Usb;
    }
    // BackupFileName() falls back to the host, which is empty for these kinds; without a name the
    // file would be just ".unt".
    if (unit.kind != VenueUnit::Kind::Network && unit.name.empty())
        throw VenueError(where + ": a unit on a serial port or USB needs a name");
    if (entry.contains("id")) {
        const auto& id = entry["id"];
        // The type test comes first so that get<int>() never meets a text; 1.0 is refused too,
        // being a floating-point number. Without the key the id stays 1.
        if (!id.is_number_integer() || !IsValidDeviceId(id.get<int>()))
            throw VenueError(where + ": \"id\" is a device id " + DeviceIdRangeText());
        unit.deviceId = id.get<int>();
    }
    if (entry.contains("design")) {
        std::string design = String(entry, "design", where);
        if (design.empty()) throw VenueError(where + ": the design file is empty");
        std::filesystem::path path(design);
        // With folder "/shows", "designs/main-l.unt" becomes "/shows/designs/main-l.unt"; an
        // absolute path is kept. The file itself is not opened here, so a missing design does not
        // show yet.
        unit.design = (path.is_absolute() || folder.empty() ? path : std::filesystem::path(folder) / path).string();
    }
    return unit;
}

// Each set keeps what earlier units used, so the error names the later unit of a clashing pair.
// Names and backup files are compared without ASCII case, because some file systems would store
// "Sub.unt" and "SUB.unt" as one file.
void CheckDistinct(const Venue& venue, const std::string& source) {
    std::set<std::string> names, files, places;
    int usb = 0;
    for (std::size_t i = 0; i < venue.units.size(); ++i) {
        const VenueUnit& unit = venue.units[i];
        const std::string where = source + ": unit " + std::to_string(i + 1) + " (" + unit.Label() + ")";
        if (!unit.name.empty() && !names.insert(Lower(unit.name)).second)
            throw VenueError(where + ": the name \"" + unit.name + "\" is given twice");
        if (!places.insert(unit.Where() + "#" + std::to_string(unit.deviceId)).second)
            throw VenueError(where + ": " + unit.Where() + " with device id " + std::to_string(unit.deviceId) +
                             " is named twice");
        if (!files.insert(Lower(unit.BackupFileName())).second)
            throw VenueError(where + ": its backup file " + unit.BackupFileName() + " is another unit's too");
        // Two USB units with ids 1 and 2 differ in place text, name and file, so they need a count
        // of their own.
        if (unit.kind == VenueUnit::Kind::Usb && ++usb > 1)
            throw VenueError(where + ": only one unit can be reached over USB");
    }
}

}  // namespace

std::string VenueUnit::Where() const {
    switch (kind) {
        case Kind::Network: return host;
        case Kind::Serial: return port;
        case Kind::Usb: return "USB";
    }
    return {};
}

std::string VenueUnit::Label() const { return name.empty() ? Where() : name; }

std::string VenueUnit::BackupFileName() const { return (name.empty() ? host : name) + ".unt"; }

Venue ParseVenue(const std::string& text, const std::string& folder, const std::string& fileName) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw VenueError(fileName + ": not a venue file (no JSON: " + e.what() + ")");
    }
    // The tests run in this order because [] on a non-const object would insert a missing "units"
    // as null.
    if (!document.is_object() || !document.contains("units") || !document["units"].is_array())
        throw VenueError(fileName + ": not a venue file (no \"units\" list)");
    for (const auto& [key, value] : document.items())
        if (key != "venue" && key != "units") throw VenueError(fileName + ": unknown key \"" + key + "\"");
    Venue venue;
    if (document.contains("venue")) venue.name = String(document, "venue", fileName);
    const auto& units = document["units"];
    if (units.empty()) throw VenueError(fileName + ": the venue lists no unit");
    if (units.size() > kMaxVenueUnits)
        throw VenueError(fileName + ": more than " + std::to_string(kMaxVenueUnits) + " units");
    // Units keep the file's order, so unit numbers in ReadUnit's and CheckDistinct's messages
    // agree.
    for (std::size_t i = 0; i < units.size(); ++i)
        venue.units.push_back(ReadUnit(units[i], folder, fileName + ": " + UnitLabel(units[i], i)));
    CheckDistinct(venue, fileName);
    return venue;
}

Venue ReadVenueFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxVenueFileSize);
    } catch (const FileError& e) {
        throw VenueError(e.what());
    }
    // A bare file name has an empty parent; ReadUnit then leaves relative design paths as written.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ParseVenue(std::string(bytes.begin(), bytes.end()), folder, path);
}

Venue VenueFromHosts(const std::string& list) {
    Venue venue;
    std::size_t start = 0;
    // The <= gives the text after a last comma its turn: in "A," start reaches 2, the size, and
    // the empty host there is refused. An empty list fails the same way, so no venue without units
    // is returned.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        VenueUnit unit;
        unit.host = list.substr(start, end - start);
        if (std::string why = HostProblem(unit.host); !why.empty())
            throw VenueError("--hosts: \"" + unit.host + "\" " + why);
        venue.units.push_back(std::move(unit));
        start = end + 1;
    }
    if (venue.units.size() > kMaxVenueUnits)
        throw VenueError("--hosts: more than " + std::to_string(kMaxVenueUnits) + " units");
    CheckDistinct(venue, "--hosts");
    return venue;
}

}  // namespace korvade
