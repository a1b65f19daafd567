#include <gtest/gtest.h>

#include "common/EventLoop.h"
#include "fleet/VenueDiscovery.h"
#include "sim/VirtualVenue.h"

namespace korvade {
namespace {

// Discovery asked again and again (as a window that keeps looking does): a unit answering each
// request once is one unit at its address, and two units at one address are found as such.
TEST(VenueDiscoveryTest, RepeatedRequestsFindEachUnitOnceAndSharedAddressesAsShared) {
    test::EnsureQtApp();
    VenueOptions options;
    options.units = 2;
    options.firstAddress = QHostAddress(QStringLiteral("127.0.14.2"));
    options.tcpPort = options.udpPort = options.discoveryPort = 0;
    VirtualVenue venue(options);
    venue.AddTwin(2);
    std::string error;
    ASSERT_TRUE(venue.Start(error)) << error;
    if (!venue.MulticastJoined()) GTEST_SKIP() << "no multicast on loopback: " << venue.MulticastError();

    VenueDiscovery discovery(venue.UdpPort());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(discovery.Start());
        test::RunFor(300);
    }
    std::vector<std::string> found;
    for (const VenueUnit& unit : discovery.Found().units)
        if (unit.host.rfind("127.0.14.", 0) == 0) found.push_back(unit.host);  // ours only
    EXPECT_EQ(found, (std::vector<std::string>{"127.0.14.2", "127.0.14.3"}));
    EXPECT_EQ(discovery.Conflicts(), std::vector<std::string>{"127.0.14.3"});
}

}  // namespace
}  // namespace korvade
