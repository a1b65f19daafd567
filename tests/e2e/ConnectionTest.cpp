#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QRegularExpression>
#include <sstream>

#include <QTimer>
#include <fstream>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

namespace korvade::e2e {
namespace {

std::vector<std::string> ReadAllCodes() {
    std::vector<std::string> codes = {"10", "13", "2C", "22", "14"};
    for (int n = 0; n < 30; ++n) codes.push_back("29");
    for (int b = 0; b < 9; ++b) codes.push_back("27");
    codes.push_back("12");
    return codes;
}

struct LinkCase {
    const char* name;
    bool network;
};

class ConnectionTest : public ::testing::TestWithParam<LinkCase> {
protected:
    std::vector<std::string> Link(UnitFixture& f) const { return GetParam().network ? f.NetArgs() : f.SerialArgs(); }
};

TEST_P(ConnectionTest, IdentifiesAndReadsTheWholeUnitInOrder) {
    UnitFixture f;
    f.unit.Record().SetGain(6, 123);
    f.unit.Record().SetEqBypass(5, true);          // Out2's whole EQ bypassed
    f.unit.Record().SetWord(rec::MemoryMode, 2);  // U01 at power-up
    ASSERT_EQ(f.Run(Link(f), {"info"}), 0) << f.err.str();
    EXPECT_NE(f.out.str().find("model: KORVADE V010"), std::string::npos);
    WaitUntil([&] { return f.Journal().size() >= ReadAllCodes().size(); });
    EXPECT_EQ(CommandsOf(f.Journal()), ReadAllCodes());
    // Slot names 0..29 and blocks 0..8, each asked for once, in order.
    for (int n = 0; n < 30; ++n) EXPECT_EQ(f.Journal()[static_cast<std::size_t>(5 + n)].substr(18, 2), HexText(Bytes{static_cast<std::uint8_t>(n)}));
    for (int b = 0; b < 9; ++b) EXPECT_EQ(f.Journal()[static_cast<std::size_t>(35 + b)].substr(18, 2), HexText(Bytes{static_cast<std::uint8_t>(b)}));

    ASSERT_EQ(f.Run(Link(f), {"read", "--json"}), 0) << f.err.str();
    auto json = nlohmann::json::parse(f.out.str());
    EXPECT_EQ(json["outputs"][2]["gain"], 123);
    // What the unit runs besides the preset image is part of its state.
    EXPECT_EQ(json["eqBypassMask"], 0b0010);
    EXPECT_EQ(json["memoryMode"], 2);
    for (const char* field : {"testSignal", "sineFreqIndex", "delayUnit"}) EXPECT_TRUE(json.contains(field)) << field;
    // ... and preset from-json takes that output as it is.
    ScratchDir dir;
    std::ofstream(dir.Path("unit.json")) << f.out.str();
    ASSERT_EQ(f.Run({}, {"preset", "from-json", dir.Path("unit.json"), "-o", dir.Path("unit.prs")}), 0) << f.err.str();
}

TEST_P(ConnectionTest, SetOnAFollowerSendsOneCommandForTheEditedChannel) {
    UnitFixture f;
    f.unit.Record().SetLinkMask(0, 0b0011);  // InA leads InB
    f.unit.Record().SetLinkMask(1, 0);
    ASSERT_EQ(f.Run(Link(f), {"set", "InB", "gain", "-20.5"}), 0) << f.err.str();
    EXPECT_EQ(f.out.str(), "InB.gain: -20.5dB\n");
    WaitUntil([&] { return f.unit.Record().Gain(1) == 79; });
    std::vector<std::string> gains;
    for (const std::string& line : f.Journal())
        if (CommandOf(line) == "34") gains.push_back(line);
    EXPECT_EQ(gains, std::vector<std::string>{"10 02 00 01 04 34 01 4F 00 10 03 7E"});
}

TEST_P(ConnectionTest, WrongModelOrVersionIsRefusedAndTold) {
    struct Case {
        const char* model;
        const char* message;
    };
    for (const Case& c : {Case{"KORVADE V020 1.00", "Wrong device version !!"}, Case{"OTHERBOX V010", "Wrong device !!"}}) {
        UnitOptions options;
        options.model = c.model;
        UnitFixture f(options);
        EXPECT_EQ(f.Run(Link(f), {"info"}), kExitNoUnit);
        EXPECT_EQ(f.err.str(), std::string("korvade: ") + c.message + "\n");
        WaitUntil([&] { return f.Journal().size() >= 3; });
        EXPECT_EQ(CommandsOf(f.Journal()), (std::vector<std::string>{"10", "13", "11"}));
        EXPECT_EQ(f.Journal().back().substr(9, 2), "FF");  // the rejection goes to id 255
    }
}

TEST_P(ConnectionTest, LockedUnitIsUnlockedBeforeAnythingIsRead) {
    UnitFixture f(LockedWith({'A', 'B', '1', '2'}));
    EXPECT_EQ(f.Run(Link(f), {"info"}), kExitRefused);
    EXPECT_NE(f.err.str().find("locked"), std::string::npos) << f.err.str();
    EXPECT_EQ(f.Run(Link(f), {"unlock", "zz99"}), kExitRefused);
    EXPECT_EQ(f.err.str(), "korvade: Password Error!!\n");

    f.unit.GetJournal().Clear();
    ASSERT_EQ(f.Run(Link(f), {"unlock", "ab12"}), 0) << f.err.str();
    auto codes = CommandsOf(f.Journal());
    std::vector<std::string> head(codes.begin(), codes.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"10", "13", "2C", "2D", "22"}));
    EXPECT_EQ(f.Journal()[3], "10 02 00 01 06 2D 00 41 42 31 32 10 03 2B");  // 2D: 00 then the code in capitals
    EXPECT_FALSE(f.unit.Locked());
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionTest, ::testing::Values(LinkCase{"serial", false}, LinkCase{"network", true}),
                         [](const ::testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.name); });

// Faults on the unit's side end in a completed read or a clear failure, never a hang.
TEST(Faults, ReadCompletesOrFailsClearly) {
    struct Case {
        const char* name;
        UnitFaults faults;
        int status;
        const char* err;  // the whole error output
    };
    const Case cases[] = {
        {"every tenth answer lost", FaultsWith([](UnitFaults& x) { x.dropEvery = 10; }), 0, ""},
        {"garbage before answers", FaultsWith([](UnitFaults& x) { x.garbage = true; }), 0, ""},
        {"answers from another id", FaultsWith([](UnitFaults& x) { x.answerId = 9; }), kExitNoUnit,
         "korvade: no unit answered as device id 1 (a unit with id 9 answered; try --id 9)\n"},
        {"a unit that is gone", FaultsWith([](UnitFaults& x) { x.vanished = true; }), kExitNoUnit,
         "korvade: no unit answered as device id 1 (check the cable and the unit's device id: try --id N, or "
         "korvade discover for a network unit)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitFixture f;
        f.unit.SetFaults(c.faults);
        EXPECT_EQ(f.Run(f.SerialArgs(), {"info"}), c.status);
        EXPECT_EQ(f.err.str(), c.err);
        if (c.status == 0) {
            EXPECT_NE(f.out.str().find("model: KORVADE V010"), std::string::npos) << f.out.str();
        } else {
            EXPECT_EQ(f.out.str(), "");
        }
    }
}

// A unit with another id keeps quiet when asked as id 1; asked with its own id it is found.
TEST(Faults, UnitWithAnotherIdIsReachedWithItsId) {
    UnitFixture f(WithId(9));
    EXPECT_EQ(f.Run(f.SerialArgs(), {"info"}), kExitNoUnit);
    EXPECT_NE(f.err.str().find("no unit answered as device id 1 (check the cable"), std::string::npos) << f.err.str();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"--id", "9", "info"}), 0) << f.err.str();
    EXPECT_NE(f.out.str().find("model: KORVADE V010"), std::string::npos) << f.out.str();
}

// --host takes a name as well as an address; a host where nothing listens is given up within
// seconds, with the reason the network gave.
TEST(NamedHost, ANameIsLookedUpAndARefusedConnectionIsTold) {
    UnitFixture f;
    std::vector<std::string> byName = f.NetArgs();
    byName[1] = "localhost";
    ASSERT_EQ(f.Run(byName, {"info"}), 0) << f.err.str();
    EXPECT_NE(f.out.str().find("model: KORVADE V010"), std::string::npos) << f.out.str();

    // Nothing listens on port 1 of loopback: the connection is refused, and no datagram is answered.
    EXPECT_EQ(f.Run({"--host", "localhost", "--tcp-port", "1", "--udp-port", "1"}, {"info"}), kExitNoUnit);
    EXPECT_EQ(f.err.str(), "korvade: nothing answered at localhost within 5 s (TCP port 1: Connection refused; "
                           "check the address, or korvade discover)\n");
    EXPECT_EQ(f.out.str(), "");
}

TEST(Faults, UnitVanishingHalfWayEndsInLinkBroken) {
    UnitFixture f;
    f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.vanishOn = cmd::ReadBlock; }));  // after the slot names
    EXPECT_EQ(f.Run(f.SerialArgs(), {"read"}), kExitNoUnit);
    EXPECT_EQ(f.err.str(), "korvade: link broken\n");
    EXPECT_EQ(f.out.str(), "");
}

}  // namespace
}  // namespace korvade::e2e

namespace korvade::e2e {
namespace {

// The response of the unit's current preset equals the response of the same preset in a file.
TEST(ResponseFromUnit, MatchesTheFileOfTheSamePreset) {
    UnitFixture f;
    f.unit.Record().SetBand(5, 2, PeqBand{150, 190, 30, 0});
    f.unit.Record().SetLowPass(5, 250, 8);
    ScratchDir dir;
    const std::string file = dir.Path("unit-response.prs");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"read", "-o", file}), 0) << f.err.str();
    ASSERT_EQ(f.Run(f.SerialArgs(), {"response", "--unit", "Out2", "--csv"}), 0) << f.err.str();
    std::string fromUnit = f.out.str();
    ASSERT_EQ(f.Run({}, {"response", file, "Out2", "--csv"}), 0) << f.err.str();
    EXPECT_EQ(fromUnit, f.out.str());
    EXPECT_GT(fromUnit.size(), 4096u * 10);
}

// Lock and unlock codes never appear in the traffic log, nor the checksums made from them.
TEST(TrafficLog, CodesAreMasked) {
    UnitFixture f(LockedWith({'S', 'E', 'C', 'R'}));
    ScratchDir dir;
    const std::string log = dir.Path("traffic.log");
    ASSERT_EQ(f.Run(f.SerialArgs(), {"--log", log, "unlock", "secr"}), 0) << f.err.str();
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("COM W 10 02 00 01 06 2D 00 ** ** ** ** 10 03 ** \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("53 45 43 52"), std::string::npos);  // "SECR"
    // Every line begins with its time, to the millisecond.
    std::istringstream lines(text);
    std::string line;
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (COM|NET|UDP) "));
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(stamped.match(QString::fromStdString(line)).hasMatch()) << line;
        ++count;
    }
    EXPECT_GT(count, 40);
}

// The log goes to a regular file or, with -, to standard error; a pipe (which would hold the tool
// until something read it), a device (which could swallow it) or a folder is refused before the
// unit is asked anything.
TEST(TrafficLog, GoesOnlyToAFileOrStandardError) {
    UnitFixture f;
    ScratchDir dir;
    const std::string fifo = dir.Path("pipe.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {fifo, std::string("/dev/full"), dir.Path("")}) {
        SCOPED_TRACE(target);
        f.unit.GetJournal().Clear();
        EXPECT_EQ(f.Run(f.SerialArgs(), {"--log", target, "info"}), kExitUsage);
        EXPECT_EQ(f.err.str(), "korvade: --log " + target + ": not a regular file (give a file, or - for standard error)\n");
        EXPECT_TRUE(f.Journal().empty());
    }
    ASSERT_EQ(f.Run(f.SerialArgs(), {"--log", "-", "info"}), 0) << f.err.str();
    EXPECT_NE(f.err.str().find(" COM W 10 02 00 01 "), std::string::npos) << f.err.str();
}

}  // namespace
}  // namespace korvade::e2e
