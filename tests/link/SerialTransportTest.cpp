// The serial transport over a pseudo-terminal: the test holds the master side and plays the unit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "LinkTestSupport.h"
#include "link/LinkProcessor.h"
#include "link/ManualTimerSource.h"
#include "link/SerialTransport.h"
#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

using test::Hex;
using test::ReplyFrame;
using test::WaitUntil;

// The master end is driven directly by the test, while the transport opens the slave end by its
// path like a real port.
class Pty {
  public:
    Pty() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // O_NONBLOCK lets Read return at once when nothing has come, so that the event loop gets
        // its turn.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // A constructor cannot use the ASSERT macros, so a failure leaves slave_ empty and shows
        // up through Ok(). The destructor still closes a master that was opened.
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name) slave_ = name;
    }
    ~Pty() { CloseMaster(); }
    bool Ok() const { return master_ >= 0 && !slave_.empty(); }
    QString SlavePath() const { return QString::fromStdString(slave_); }
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        // Marks the descriptor as gone, so the destructor does not close the number a second time
        // after a test has hung up early.
        master_ = -1;
    }
    void Write(const Bytes& bytes) {
        // A failed ASSERT returns from this method only; the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes came (running the event loop so the port can write them).
    Bytes Read(std::size_t count, int timeoutMs = 5000) {
        Bytes got;
        // The read gives -1 while nothing is waiting, and the condition is then tried again until
        // the timeout. After a timeout the bytes that did come are returned, so callers compare
        // the result instead of relying on its length. One read takes up to 256 bytes, so the
        // result can also be longer than `count`.
        WaitUntil(
            [&] {
                std::uint8_t buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) got.insert(got.end(), buffer, buffer + n);
                return got.size() >= count;
            },
            timeoutMs);
        return got;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

class SerialLink : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureQtApp();
        ASSERT_TRUE(pty.Ok());
        transport.onLog = [this](const std::string& line) { log.push_back(line); };
    }

    // The order of these members matters: the transport's initializer asks pty for its path, and
    // on destruction the transport goes first, before the master end hangs up.
    Pty pty;
    SerialTransport transport{pty.SlavePath()};
    std::vector<std::string> log;
};

// A path that cannot be a unit's port says why, in words an installer can act on.
TEST_F(SerialLink, PathsThatAreNoPortSayWhy) {
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/ttyKorvadeMissing7", "not found"},
        {"/tmp", "a folder, not a serial device"},
        {"/dev/null", "not a serial device"},
        {"/etc/passwd", "not a serial device"},  // a regular file
    };
    for (const Case& c : cases) {
        // The path is judged when the port is opened, not when the transport is built: Open
        // returns false and ErrorText then holds the reason.
        SerialTransport port(QString::fromStdString(c.path));
        EXPECT_FALSE(port.Open()) << c.path;
        EXPECT_EQ(port.ErrorText(), c.reason) << c.path;
    }
    EXPECT_EQ(SerialDeviceProblem(pty.SlavePath().toStdString()), "");  // a terminal is fine
    // The reasons the system can give beyond those, with their fixes.
    EXPECT_NE(DeviceOpenProblem(EACCES).find("dialout"), std::string::npos);
    EXPECT_EQ(DeviceOpenProblem(EBUSY), "busy: another program has it open");
}

TEST_F(SerialLink, WritesFramesAndLogsOnlyTheFirstWrite) {
    ASSERT_TRUE(transport.Open()) << transport.ErrorText();
    EXPECT_FALSE(transport.Open());  // already open
    const Bytes frame = Hex("10 02 00 01 01 12 10 03 13 ");
    transport.WriteFrame(frame);
    transport.RewriteFrame(frame);
    // Both copies must arrive, 18 bytes for the 9-byte frame, while the log below holds a single
    // line: a rewrite goes out without being logged.
    EXPECT_EQ(pty.Read(2 * frame.size()), test::Join({frame, frame}));
    EXPECT_EQ(log, std::vector<std::string>{"COM W 10 02 00 01 01 12 10 03 13 "});
}

TEST_F(SerialLink, ProcessorGetsTheUnitsAnswerAndLogsIt) {
    // This clock moves only when a test calls Advance, which never happens here. However long the
    // real event loop runs, no timeout of the processor can come due and disturb the exchange.
    ManualTimerSource timers;
    LinkProcessor link(transport, timers, 1);
    std::vector<Bytes> frames;
    link.onFrame = [&](const Bytes& frame) { frames.push_back(frame); };
    ASSERT_TRUE(link.Open());
    const Bytes request = Message(1, cmd::OpenLink).BuildFrame();
    link.Enqueue(request, true);
    EXPECT_EQ(pty.Read(request.size()), request);
    const Bytes answer = ReplyFrame(1, cmd::OpenLink);
    // The cut falls just before byte 4, the length byte, so the first piece cannot tell how long
    // the frame is. The processor must still hand on one whole frame, and the log must show one
    // line for it, not one for each piece.
    pty.Write(Bytes(answer.begin(), answer.begin() + 4));  // in two pieces
    pty.Write(Bytes(answer.begin() + 4, answer.end()));
    ASSERT_TRUE(WaitUntil([&] { return !frames.empty(); }));
    EXPECT_EQ(frames, std::vector<Bytes>{answer});
    EXPECT_FALSE(link.Busy());
    EXPECT_EQ(log,
              (std::vector<std::string>{"COM W 10 02 00 01 01 10 10 03 11 ", "COM R 10 02 01 00 01 10 10 03 11 "}));
}

TEST_F(SerialLink, OwnerMayDestroyTheTransportWhileHandlingBytes) {
    // The transport is held by pointer here so that the handler can destroy it in the middle of
    // its own callback. The flag is set after the reset, so once the wait ends the transport is
    // already gone.
    auto owned = std::make_unique<SerialTransport>(pty.SlavePath());
    bool handled = false;
    owned->onReceived = [&](std::span<const std::uint8_t>) {
        owned.reset();
        handled = true;
    };
    ASSERT_TRUE(owned->Open());
    pty.Write(Hex("10 02 01 00 01 10 10 03 11 "));
    ASSERT_TRUE(WaitUntil([&] { return handled; }));
    EXPECT_EQ(owned, nullptr);
}

TEST_F(SerialLink, ClosedPortWritesNothing) {
    ASSERT_TRUE(transport.Open());
    transport.Close();
    transport.WriteFrame(Hex("10 02 00 01 01 12 10 03 13 "));
    // Nothing is expected, so this read always runs to its timeout. The 300 ms give the event loop
    // time to send a frame that was wrongly queued, without the default wait of five seconds.
    EXPECT_TRUE(pty.Read(1, 300).empty());
}

}  // namespace
}  // namespace korvade

namespace korvade {
namespace {

TEST(SerialLinkLoss, VanishedPortIsReportedAsLost) {
    test::EnsureQtApp();
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    SerialTransport transport(pty.SlavePath());
    int lost = 0;
    transport.onLost = [&] { ++lost; };
    ASSERT_TRUE(transport.Open());
    pty.CloseMaster();  // the other end hangs up, as when an adapter is pulled
    // The wait ends at the first report and the exact count is checked afterwards, so a loss
    // reported twice in one go fails the test instead of passing unnoticed.
    ASSERT_TRUE(WaitUntil([&] { return lost > 0; }, 3000));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(transport.ErrorText().empty());
}

}  // namespace
}  // namespace korvade
