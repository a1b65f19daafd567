#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"
#include "FastClock.h"
#include "presets/AtomicFile.h"
#include "protocol/CommandCodes.h"
#include "sim/VirtualVenue.h"

namespace korvade::e2e {
namespace {

// A venue of three units on 127.0.13.2 onward (free ports), and the command-line tool's fleet
// commands run in the same process against it.
class FleetCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        VenueOptions options;
        options.units = 3;
        options.firstAddress = QHostAddress(QStringLiteral("127.0.13.2"));
        options.tcpPort = options.udpPort = options.discoveryPort = 0;
        venue = std::make_unique<VirtualVenue>(options);
    }
    void Start() {
        std::string error;
        ASSERT_TRUE(venue->Start(error)) << error;
    }
    std::string Hosts() const {
        return venue->AddressText(1) + "," + venue->AddressText(2) + "," + venue->AddressText(3);
    }
    std::string File(int k) const { return dir.Path(venue->AddressText(k) + ".unt"); }

    int Run(const std::vector<std::string>& command) {
        std::vector<std::string> args = {"--tcp-port", std::to_string(venue->TcpPort()), "--udp-port",
                                         std::to_string(venue->UdpPort())};
        args.insert(args.end(), command.begin(), command.end());
        out.str("");
        err.str("");
        return RunCli(args, out, err, in);
    }
    // The tool's final row of unit k.
    std::string Row(int k) const {
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(venue->AddressText(k) + " ", 0) == 0) return line;
        return "(no row for " + venue->AddressText(k) + ")";
    }

    std::unique_ptr<VirtualVenue> venue;
    ScratchDir dir;
    std::ostringstream out, err;
    std::istringstream in;
};

// The files are what a backup of each unit alone writes, a check right after finds nothing, and one
// changed parameter on one unit is found on exactly that unit.
TEST_F(FleetCommands, BackupCheckAndOneChangeFoundWhereItWasMade) {
    Start();
    ASSERT_EQ(Run({"fleet", "backup", dir.Dir().string(), "--hosts", Hosts()}), kExitOk) << out.str() << err.str();
    EXPECT_NE(out.str().find("3 units: 3 backed up, 0 failed"), std::string::npos) << out.str();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string alone = dir.Path("alone.unt");
        ASSERT_EQ(Run({"--host", venue->AddressText(k), "backup", alone}), kExitOk) << err.str();
        EXPECT_EQ(ReadWholeFile(File(k)), ReadWholeFile(alone)) << "the fleet's file is the single backup's";
    }
    EXPECT_NE(ReadWholeFile(File(1)), ReadWholeFile(File(2)));

    ASSERT_EQ(Run({"fleet", "check", dir.Dir().string(), "--hosts", Hosts()}), kExitOk) << out.str() << err.str();
    EXPECT_NE(out.str().find("3 units: 3 same, 0 failed"), std::string::npos) << out.str();

    ASSERT_EQ(Run({"fleet", "set", "Out1", "mute", "on", "--hosts", venue->AddressText(2)}), kExitOk) << err.str();
    EXPECT_EQ(Run({"fleet", "check", dir.Dir().string(), "--hosts", Hosts(), "--json"}), kExitDiffer) << err.str();
    const auto rows = nlohmann::json::parse(out.str());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["state"], "same");
    EXPECT_EQ(rows[1]["state"], "drifted");
    EXPECT_EQ(rows[1]["differences"], nlohmann::json::array({"Out1.mute: off in the design, on on the unit"}));
    EXPECT_EQ(rows[2]["state"], "same");
}

// Who answers, asked of named units and found by discovery: each unit with its model and the preset
// it runs; an address two units answer from is named as such and not asked.
TEST_F(FleetCommands, UnitsTellWhoAnswersAndWhatTheyRun) {
    venue->AddTwin(2);
    Start();
    auto rowsOf = [this](const std::string& json) {
        std::map<std::string, nlohmann::json> rows;  // ours only: other tests may run venues too
        for (const auto& row : nlohmann::json::parse(json))
            if (row["address"].get<std::string>().rfind("127.0.13.", 0) == 0) rows[row["address"]] = row;
        return rows;
    };
    for (const bool discover : {false, true}) {
        SCOPED_TRACE(discover ? "discovered" : "named");
        const int status = discover ? Run({"units", "--seconds", "1", "--json"}) : Run({"units", "--hosts", Hosts(), "--json"});
        EXPECT_EQ(status, kExitNoUnit) << "a unit could not be asked";
        auto rows = rowsOf(out.str());
        ASSERT_EQ(rows.size(), 3u) << out.str();
        for (int k : {1, 3}) {
            const auto& row = rows[venue->AddressText(k)];
            EXPECT_EQ(row["answered"], true) << row;
            EXPECT_EQ(row["id"], 1);
            EXPECT_EQ(row["model"], "KORVADE V010 1.00");
            EXPECT_EQ(row["preset"], nlohmann::json({{"slot", "U01"}, {"name", "Main " + std::to_string(k)}}));
            EXPECT_EQ(row["locked"], false);
        }
        const auto& shared = rows[venue->AddressText(2)];
        EXPECT_EQ(shared["answered"], false);
        EXPECT_NE(shared["reason"].get<std::string>().find("two units answer from this address"), std::string::npos);
    }
    for (VirtualUnit* unit : {&venue->Unit(2), venue->Twin(2)})
        for (const std::string& code : CommandsOf(unit->GetJournal().Lines())) EXPECT_EQ(code, "16");
}

// Each fault gets its unit's row and reason and the right exit status; the other units finish.
TEST_F(FleetCommands, FaultsEndOnlyTheirOwnUnit) {
    struct Case {
        const char* name;
        std::function<void(VirtualVenue&)> fault;  // once the folder holds what the command needs
        std::vector<std::string> command;           // DIR and HOSTS stand for the folder and the units
        int status;
        int unit;            // the unit that fails (0: the command is refused as a whole)
        const char* reason;  // in its row, or on stderr when refused
    };
    const std::vector<Case> cases = {
        {"vanishes in a backup", [](VirtualVenue& v) { v.Unit(2).SetFaults(FaultsWith([](UnitFaults& f) {
             f.vanishOn = cmd::ReadSlotBlock; })); },
         {"fleet", "backup", "DIR", "--hosts", "HOSTS"}, kExitNoUnit, 2, "the backup was broken off; nothing was written"},
        {"vanishes in a check", [](VirtualVenue& v) { v.Unit(3).SetFaults(FaultsWith([](UnitFaults& f) {
             f.vanishOn = cmd::ReadSlotBlock; })); },
         {"fleet", "check", "DIR", "--hosts", "HOSTS"}, kExitNoUnit, 3, "link broken"},
        {"vanishes in a restore", [](VirtualVenue& v) { v.Unit(1).SetFaults(FaultsWith([](UnitFaults& f) {
             f.vanishOn = cmd::Download; })); },
         {"fleet", "restore", "DIR", "--hosts", "HOSTS", "--yes"}, kExitNoUnit, 1, "the restore was broken off after"},
        {"answers with another id", [](VirtualVenue& v) { v.Unit(2).SetFaults(FaultsWith([](UnitFaults& f) {
             f.answerId = 7; })); },
         {"fleet", "backup", "DIR", "--hosts", "HOSTS"}, kExitNoUnit, 2, "a unit with id 7 answered"},
        {"two units at one address", [](VirtualVenue& v) { v.AddTwin(3); },
         {"fleet", "backup", "DIR", "--hosts", "HOSTS"}, kExitNoUnit, 3, "two units answer from this address"},
        {"a venue naming a unit twice", nullptr,
         {"fleet", "backup", "DIR", "--hosts", "127.0.13.2,127.0.13.3,127.0.13.2"}, kExitRefused, 0, "named twice"},
        {"a venue file that cannot be read", nullptr,
         {"fleet", "check", "DIR", "--venue", "DIR/none.json"}, kExitRefused, 0, "none.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start();
        // What the folder holds before: every unit's backup (for restore and check), and a file of
        // the failing unit that a failed backup must leave as it was.
        for (int k = 1; k <= 3; ++k) {
            const std::string alone = File(k);
            if (k == c.unit && c.command[1] == "backup") {
                WriteFileAtomically(alone, Bytes{'o', 'l', 'd'});
                continue;
            }
            if (c.command[1] != "backup") {
                FastClock clock;
                ASSERT_EQ(Run({"--host", venue->AddressText(k), "backup", alone}), kExitOk) << err.str();
            }
        }
        if (c.fault) c.fault(*venue);
        for (int k = 1; k <= 3; ++k) venue->Unit(k).GetJournal().Clear();
        std::vector<std::string> command = c.command;
        for (std::string& word : command) {
            if (word == "HOSTS") word = Hosts();
            if (word.rfind("DIR", 0) == 0) word = dir.Dir().string() + word.substr(3);
        }
        {
            FastClock clock;  // time-outs cost no real time
            EXPECT_EQ(Run(command), c.status) << out.str() << err.str();
        }
        if (c.unit == 0) {
            EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
            for (int k = 1; k <= 3; ++k) EXPECT_TRUE(venue->Unit(k).GetJournal().Lines().empty()) << "unit " << k;
            continue;
        }
        for (int k = 1; k <= 3; ++k) {
            const std::string row = Row(k);
            if (k == c.unit) {
                EXPECT_NE(row.find("failed: "), std::string::npos) << row;
                EXPECT_NE(row.find(c.reason), std::string::npos) << row;
            } else {
                EXPECT_EQ(row.find("failed"), std::string::npos) << row;
            }
        }
        if (c.command[1] == "backup") {
            EXPECT_EQ(ReadWholeFile(File(c.unit)), (Bytes{'o', 'l', 'd'})) << "a failed unit's earlier file stays";
        }
        if (venue->Twin(c.unit)) {
            // Only the question who answers there reached the two.
            for (VirtualUnit* unit : {&venue->Unit(c.unit), venue->Twin(c.unit)})
                for (const std::string& code : CommandsOf(unit->GetJournal().Lines())) EXPECT_EQ(code, "16");
        }
    }
}

}  // namespace
}  // namespace korvade::e2e
