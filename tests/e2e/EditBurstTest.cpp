#include <gtest/gtest.h>

#include <QCoreApplication>

#include "E2eSupport.h"
#include "cli/DeviceConnection.h"
#include "sim/UnitFrame.h"

namespace korvade::e2e {
namespace {

// A slider drag: a thousand gain edits while the unit answers at its own pace. The link keeps at
// most one gain frame waiting, and the unit ends with the last value.
TEST(EditBurst, DragLeavesAtMostOneWaitingFrameAndTheUnitEndsAtTheLastValue) {
    UnitFixture f;
    std::ostringstream err;
    DeviceOptions options;
    options.port = f.pty.SlavePath();
    DeviceConnection connection(options, err);
    connection.Open();
    Session& session = connection.session();
    std::size_t before = f.Journal().size();

    std::size_t mostWaiting = 0;
    for (int i = 0; i < 1000; ++i) {
        session.Operations().SetGain(2, static_cast<std::uint16_t>(i % 400));
        mostWaiting = std::max(mostWaiting, session.QueuedFrames());
        if (i % 50 == 0) QCoreApplication::processEvents();  // the unit answers now and then
    }
    session.Operations().SetGain(2, 333);
    mostWaiting = std::max(mostWaiting, session.QueuedFrames());
    connection.WaitIdle();
    WaitUntil([&] { return f.unit.Record().Gain(2) == 333; });

    EXPECT_LE(mostWaiting, 1u);
    EXPECT_EQ(f.unit.Record().Gain(2), 333);
    EXPECT_EQ(connection.unit().record.Gain(2), 333);
    std::size_t gains = 0;
    for (std::size_t i = before; i < f.Journal().size(); ++i) gains += CommandOf(f.Journal()[i]) == "34";
    EXPECT_LT(gains, 100u);  // far fewer frames than edits
    EXPECT_GE(gains, 2u);
}

}  // namespace
}  // namespace korvade::e2e
