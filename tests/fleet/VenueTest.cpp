/*
 * Checks how a venue description becomes a list of units, from JSON text, from a comma-separated
 * host list and from a file on disk. Accepted input is judged by the resulting fields and by the
 * names derived from them; refused input must raise VenueError. Most cases go through Parse, which
 * works on text and leaves the disk alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ScratchDir.h"
#include "fleet/Venue.h"

namespace korvade {
namespace {

// The folder is what relative design paths are joined to, and the file name is what error messages
// must begin with.
Venue Parse(const std::string& text) { return ParseVenue(text, "/venues", "club.json"); }

TEST(VenueTest, ReadsEveryKindOfPlaceWithItsIdAndDesign) {
    const Venue venue = Parse(R"({"venue": "Club", "units": [
        {"name": "Main L", "host": "192.168.1.21", "id": 3, "design": "designs/main-l.unt"},
        {"host": "192.168.1.22"},
        {"name": "Sub 2", "port": "/dev/ttyUSB0", "id": 250, "design": "/abs/sub.prs"},
        {"name": "Desk", "usb": true}]})");
    EXPECT_EQ(venue.name, "Club");
    ASSERT_EQ(venue.units.size(), 4u);
    const VenueUnit& main = venue.units[0];
    EXPECT_EQ(main.kind, VenueUnit::Kind::Network);
    EXPECT_EQ(main.deviceId, 3);
    EXPECT_EQ(main.design, "/venues/designs/main-l.unt") << "a relative design lies beside the venue file";
    EXPECT_EQ(main.BackupFileName(), "Main L.unt");
    // No id was given for this unit, so it gets the default of 1.
    EXPECT_EQ(venue.units[1].deviceId, 1);
    EXPECT_EQ(venue.units[1].Label(), "192.168.1.22");
    EXPECT_EQ(venue.units[1].BackupFileName(), "192.168.1.22.unt") << "a unit without a name goes by its address";
    EXPECT_EQ(venue.units[2].kind, VenueUnit::Kind::Serial);
    EXPECT_EQ(venue.units[2].Where(), "/dev/ttyUSB0");
    EXPECT_EQ(venue.units[2].design, "/abs/sub.prs");
    EXPECT_EQ(venue.units[3].Where(), "USB");
}

TEST(VenueTest, RefusesWhatCannotBeAVenueNamingTheUnit) {
    struct Case {
        const char* text;
        // A fragment that may stand anywhere in the message, so the rest of the wording can change
        // freely.
        const char* says;
    };
    // Several cases pin down less obvious rules. Names that differ only in case clash, as "A" and
    // "a" do. Two units may not share both address and id, and an omitted id counts as 1. Unnamed
    // units on one address clash even with ids 1 and 2, since both would be backed up to
    // 10.0.0.1.unt. A second USB unit is refused whatever its id. An unknown key must be named
    // even when the unit list is empty as well.
    const Case cases[] = {
        {"not json", "no JSON"},
        {R"({"units": []})", "lists no unit"},
        {R"({"unit": []})", "no \"units\" list"},
        {R"({"units": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"units": [{"name": "A", "host": "10.0.0.1", "colour": "red"}]})", "unit 1 (\"A\"): unknown key \"colour\""},
        {R"({"units": [{"name": "A"}]})", "exactly one of"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1", "port": "/dev/ttyS0"}]})", "exactly one of"},
        {R"({"units": [{"port": "/dev/ttyS0"}]})", "needs a name"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1", "id": 0}]})", "device id 1..250"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1", "id": "2"}]})", "device id 1..250"},
        {R"({"units": [{"name": "../etc/passwd", "host": "10.0.0.1"}]})", "which a file name cannot hold"},
        {R"({"units": [{"name": "..", "host": "10.0.0.1"}]})", "cannot name a file"},
        {R"({"units": [{"name": "a\u0001b", "host": "10.0.0.1"}]})", "control character"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1; rm -rf /"}]})", "no address or host name"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1"}, {"name": "a", "host": "10.0.0.2"}]})",
         "unit 2 (a): the name \"a\" is given twice"},
        {R"({"units": [{"name": "A", "host": "10.0.0.1"}, {"name": "B", "host": "10.0.0.1"}]})",
         "10.0.0.1 with device id 1 is named twice"},
        {R"({"units": [{"host": "10.0.0.1"}, {"host": "10.0.0.1", "id": 2}]})", "10.0.0.1.unt is another unit's too"},
        {R"({"units": [{"name": "A", "usb": true}, {"name": "B", "usb": true, "id": 2}]})", "only one unit"},
        {R"({"units": [{"name": "A", "usb": false}]})", "\"usb\" is true or absent"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            // Reached only if Parse accepts the text. An exception of another type passes the
            // handler below and fails the test too.
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const VenueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " → " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("club.json", 0), 0u) << "the message names the file: " << e.what();
        }
    }
}

TEST(VenueTest, HostListsAreNetworkUnitsWithIdOne) {
    const Venue venue = VenueFromHosts("127.0.0.2,127.0.0.3,unit.lan");
    ASSERT_EQ(venue.units.size(), 3u);
    EXPECT_EQ(venue.units[2].host, "unit.lan");
    EXPECT_EQ(venue.units[0].deviceId, 1);
    // In turn: an empty list, an empty entry after the last comma, a repeated host, which clashes
    // because both would have id 1, and a space inside a name.
    for (const char* bad : {"", "127.0.0.2,", "127.0.0.2,127.0.0.2", "a b"})
        EXPECT_THROW(VenueFromHosts(bad), VenueError) << bad;
}

TEST(VenueTest, AFileThatCannotBeReadIsAVenueError) {
    test::ScratchDir dir;
    EXPECT_THROW(ReadVenueFile(dir.Path("missing.json")), VenueError);
    EXPECT_THROW(ReadVenueFile(dir.Dir().string()), VenueError) << "a folder is no venue file";
    const std::string path = dir.Write("v.json", std::string(R"({"units": [{"host": "10.0.0.1", "design": "d.unt"}]})"));
    // The design is joined to the folder of the venue file, not to the working directory. No d.unt
    // was written, so reading a venue does not require its designs to exist.
    EXPECT_EQ(ReadVenueFile(path).units.at(0).design, (dir.Dir() / "d.unt").string());
}

}  // namespace
}  // namespace korvade
