#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "link/ConnectionTargets.h"
#include "link/SerialPorts.h"
#include "LinkTestSupport.h"

namespace korvade {
namespace {

// What a search tries for each kind of target, and where the transports it makes lead. Nothing is
// opened: a transport opens when the session connects it.
TEST(ConnectionTargets, EachTargetKindGivesItsCandidates) {
    test::EnsureQtApp();
    {
        ConnectionTarget target;
        target.kind = ConnectionTarget::Kind::Serial;
        target.port = "/dev/ttyKorvade9";
        ConnectionTargets targets(target);
        auto c = targets.Candidates();
        EXPECT_FALSE(c.usbPresent);
        EXPECT_FALSE(c.networkKnown);
        ASSERT_TRUE(c.serialPorts);
        EXPECT_EQ(c.serialPorts(), std::vector<std::string>{"/dev/ttyKorvade9"});
        auto serial = c.makeSerial("/dev/ttyKorvade9");
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(serial->Kind(), LinkKind::Serial);
        EXPECT_EQ(serial->Where(), "/dev/ttyKorvade9");
    }
    {
        ConnectionTarget target;
        target.kind = ConnectionTarget::Kind::Network;
        target.host = "127.0.0.1";
        ConnectionTargets targets(target);
        auto c = targets.Candidates();
        ASSERT_TRUE(c.networkKnown);
        EXPECT_TRUE(c.networkKnown());
        EXPECT_FALSE(c.serialPorts);
        auto network = c.makeNetwork();
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(network->Kind(), LinkKind::Network);
        EXPECT_EQ(network->Where(), "IP : 127.0.0.1");
    }
    {
        // A host name stands for its IPv4 address; an address of another protocol is none.
        ConnectionTarget target;
        target.kind = ConnectionTarget::Kind::Network;
        target.host = "localhost";
        ConnectionTargets targets(target);
        auto network = targets.MakeTargetTransport();
        ASSERT_NE(network, nullptr) << targets.HostError();
        EXPECT_EQ(network->Where(), "IP : 127.0.0.1");
        EXPECT_EQ(targets.MakeNetwork("::1"), nullptr);
        EXPECT_EQ(targets.HostError(), "'::1' is not an IPv4 address (the unit speaks IPv4 only)");
    }
}

TEST(ConnectionTargets, AScanTriesTheNetworkUnitOnlyWhenKnownOrAskedTo) {
    test::EnsureQtApp();
    ConnectionTargets targets(ConnectionTarget{});
    EXPECT_FALSE(targets.Target().Direct());
    EXPECT_FALSE(targets.DiscoveredAddress());
    auto editor = targets.Candidates(UndiscoveredNetwork::Skip);
    EXPECT_FALSE(editor.networkKnown());
    auto tool = targets.Candidates(UndiscoveredNetwork::TryDefaultAddress);
    EXPECT_TRUE(tool.networkKnown());
    // Without an answer to discovery the default address is tried.
    auto network = tool.makeNetwork();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->Where(), std::string("IP : ") + kDefaultUnitAddress);
    ASSERT_TRUE(tool.serialPorts && tool.usbPresent && tool.makeUsb && tool.makeSerial);
}

// A scan probes USB serial adapters and the ports named for it, not every serial device.
TEST(ConnectionTargets, AScanTriesUsbAdaptersAndTheNamedPorts) {
    test::EnsureQtApp();
    ConnectionTarget target;
    target.searchPorts = {"/tmp/korvade-unit-pty"};
    auto ports = ConnectionTargets(target).Candidates().serialPorts();
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "/tmp/korvade-unit-pty"), 1);
    for (const std::string& port : ports)
        EXPECT_TRUE(port == "/tmp/korvade-unit-pty" || IsUsbSerialPort(port)) << port;
    target.allPorts = true;
    const auto all = ConnectionTargets(target).Candidates().serialPorts();
    EXPECT_EQ(all, SearchPortList(target.searchPorts, true));
    EXPECT_GE(all.size(), ports.size());
}

}  // namespace
}  // namespace korvade
