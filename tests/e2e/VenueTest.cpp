#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"
#include "FastClock.h"
#include "presets/AtomicFile.h"
#include "presets/UnitFile.h"
#include "protocol/CommandCodes.h"
#include "sim/VirtualVenue.h"

namespace korvade::e2e {
namespace {

// Files of this program's tests, removed at its end.
std::string TempPath(const std::string& name) {
    static const ScratchDir dir;
    return dir.Path(name);
}

std::string SlotName(const UnitFileContent& content, std::size_t slot) {
    return std::string(content.blocks[slot].begin() + 1 + rec::PresetName,
                       content.blocks[slot].begin() + 1 + rec::PresetName + rec::kPresetNameSize);
}

// A venue of three units on 127.0.12.2 onward, and the command-line tool run in the same process
// against one of them over the network.
class VenueLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        std::string error;
        ASSERT_TRUE(venue.Start(error)) << error;
    }

    static VenueOptions Options() {
        VenueOptions options;
        options.units = 3;
        options.firstAddress = QHostAddress(QStringLiteral("127.0.12.2"));
        options.tcpPort = options.udpPort = options.discoveryPort = 0;
        return options;
    }

    int Run(int k, const std::vector<std::string>& command) {
        std::vector<std::string> args = {"--host",     venue.AddressText(k), "--tcp-port", std::to_string(venue.TcpPort()),
                                         "--udp-port", std::to_string(venue.UdpPort())};
        args.insert(args.end(), command.begin(), command.end());
        out.str("");
        err.str("");
        return RunCli(args, out, err, in);
    }

    VirtualVenue venue{Options()};
    std::ostringstream out, err;
    std::istringstream in;
};

// A whole-unit backup of two venue units over the network: each holds that unit's own two presets,
// and the unit nobody talked to received nothing.
TEST_F(VenueLinks, BackupOfEachUnitHoldsItsOwnPresets) {
    std::vector<Bytes> files;
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        const std::string path = TempPath("unit" + std::to_string(k) + ".unt");
        ASSERT_EQ(Run(k, {"backup", path}), 0) << err.str();
        files.push_back(ReadWholeFile(path));
        UnitFileContent content = ParseUnitFile(files.back());
        EXPECT_NO_THROW(CheckUnitFileSlots(content));
        for (std::size_t slot = 0; slot < kUserSlots; ++slot) EXPECT_EQ(content.SlotStored(slot), slot < 2) << slot;
        EXPECT_EQ(SlotName(content, 0), ("Main " + std::to_string(k) + "         ").substr(0, 14));
        EXPECT_EQ(SlotName(content, 1), ("Band " + std::to_string(k) + "         ").substr(0, 14));
    }
    EXPECT_NE(files[0], files[1]);
    EXPECT_TRUE(venue.Unit(1).GetJournal().Lines().empty());
}

// One unit unplugged in the middle of its backup: that backup breaks off and leaves no file; its
// neighbour's backup is untouched by it.
TEST_F(VenueLinks, UnitVanishingMidBackupBreaksOnlyItsOwn) {
    FastClock clock;  // the tool's time-outs cost no real time
    venue.Unit(3).SetFaults(FaultsWith([](UnitFaults& f) { f.vanishOn = cmd::ReadSlotBlock; }));
    const std::string broken = TempPath("vanished.unt");
    EXPECT_EQ(Run(3, {"backup", broken}), kExitNoUnit);
    EXPECT_EQ(err.str(), "korvade: link broken\n");
    EXPECT_FALSE(std::filesystem::exists(broken));
    EXPECT_TRUE(venue.Unit(3).Faults().vanished);

    const std::string fine = TempPath("neighbour.unt");
    ASSERT_EQ(Run(2, {"backup", fine}), 0) << err.str();
    EXPECT_EQ(SlotName(ParseUnitFile(ReadWholeFile(fine)), 0), "Main 2        ");
    EXPECT_FALSE(venue.Unit(2).Faults().vanished);
}

}  // namespace
}  // namespace korvade::e2e
