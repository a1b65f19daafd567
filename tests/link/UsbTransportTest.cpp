/*
 * Runs the USB transport against a HID backend played by the test, first alone and then under a
 * link processor. Opening the transport makes the backend create a device, which the tests reach
 * through hid.device to send in reports or read errors. What the transport writes collects in
 * hid.reports. Incoming reports and losses are awaited through the event loop, so their effects
 * are checked after WaitUntil.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/LinkProcessor.h"
#include "link/ManualTimerSource.h"
#include "link/UsbTransport.h"
#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

using test::Hex;
using test::ReplyFrame;
using test::WaitUntil;

// A HID backend with scripted devices; the test plays the unit.
class FakeHid : public HidBackend {
  public:
    // Enters itself in the backend while it lives and takes itself out when destroyed, so a null
    // `device` proves that the transport has let go of its device.
    class Device : public HidDevice {
      public:
        Device(FakeHid& owner, std::size_t length) : owner_(owner), length_(length) { owner_.device = this; }
        ~Device() override { owner_.device = nullptr; }
        bool WriteReport(std::span<const std::uint8_t> report) override {
            // Kept by the backend, not the device, so the written reports can still be checked
            // after the device is gone.
            owner_.reports.emplace_back(report.begin(), report.end());
            return true;
        }
        std::size_t OutputReportLength() const override { return length_; }

      private:
        FakeHid& owner_;
        std::size_t length_;
    };

    std::vector<HidDeviceInfo> Enumerate() override { return devices; }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        // A path that is not listed gives null, which is how a test plays a unit that is not
        // plugged in.
        for (const HidDeviceInfo& info : devices)
            if (info.path == path) return std::make_unique<Device>(*this, reportLength);
        return nullptr;
    }

    std::vector<HidDeviceInfo> devices{{"/dev/hidraw3", kUnitVendorId, kUnitProductId}};
    // Counts the report ID too, so 65 leaves 64 bytes for a frame. It is copied when the device is
    // created, so a test must set it before Open.
    std::size_t reportLength = 65;
    // Not owned: the transport holds the device. It is null before Open and after the device is
    // dropped, so a test may call through it only in between.
    Device* device = nullptr;
    std::vector<Bytes> reports;
};

class UsbLink : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureQtApp();
        transport.onLog = [this](const std::string& line) { log.push_back(line); };
        transport.onReceived = [this](std::span<const std::uint8_t> bytes) {
            received.emplace_back(bytes.begin(), bytes.end());
        };
        transport.onLost = [this] { ++lost; };
    }

    // Declared before the transport so that it is destroyed after it: a device still open at the
    // end writes to the backend from its destructor.
    FakeHid hid;
    UsbTransport transport{hid, "/dev/hidraw3"};
    std::vector<std::string> log;
    std::vector<Bytes> received;
    int lost = 0;
};

TEST_F(UsbLink, OpensOnlyADeviceTheBackendHands) {
    UsbTransport missing(hid, "/dev/hidraw9");
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.ErrorText().empty());
    ASSERT_TRUE(transport.Open());
    EXPECT_TRUE(transport.HasDevice());
    transport.Close();
    EXPECT_EQ(hid.device, nullptr);
}

TEST_F(UsbLink, WritesReportIdZeroThenTheFrameZeroPadded) {
    hid.reportLength = 20;
    ASSERT_TRUE(transport.Open());
    const Bytes frame = Hex("10 02 00 01 02 21 05 10 03 26 ");
    transport.WriteFrame(frame);
    ASSERT_EQ(hid.reports.size(), 1u);
    // One ID byte, ten frame bytes and nine zeros fill the 20 bytes. The log line stops at the end
    // of the frame, without the padding.
    EXPECT_EQ(hid.reports[0], Hex("00 10 02 00 01 02 21 05 10 03 26 00 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(log, std::vector<std::string>{"USB W 00  10 02 00 01 02 21 05 10 03 26 "});
}

TEST_F(UsbLink, FrameTooLongForTheReportIsNotWritten) {
    // The frame has 9 bytes and the report ID takes one more, so the report is short by a single
    // byte. The frame must be left out whole, not cut.
    hid.reportLength = 9;
    ASSERT_TRUE(transport.Open());
    transport.WriteFrame(Hex("10 02 00 01 01 12 10 03 13 "));
    EXPECT_TRUE(hid.reports.empty());
}

TEST_F(UsbLink, WithoutADeviceWritesAreSkipped) {
    transport.WriteFrame(Hex("10 02 00 01 01 12 10 03 13 "));
    EXPECT_TRUE(hid.reports.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(UsbLink, InputReportPassesOnOneFrameWhateverTheReportLength) {
    ASSERT_TRUE(transport.Open());
    // Byte 4 is 3: eleven bytes go on; the rest of the 64-byte report is padding.
    Bytes report = Hex("10 02 01 00 03 14 02 00 10 03 07 ");
    // The padding is not zero, so a byte passed on past the frame's end would show in the
    // comparison.
    report.resize(64, 0xEE);
    hid.device->onInputReport(0, report);
    Bytes shortReport = Hex("10 02 01 00 03 ");  // shorter than its length byte says: all of it
    // Byte 4 asks for 3 + 8 = 11 bytes but five are there. The ID 5 differs from the first
    // report's to show that the log prefix carries the ID received and that it does not go on with
    // the data.
    hid.device->onInputReport(5, shortReport);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], Hex("10 02 01 00 03 14 02 00 10 03 07 "));
    EXPECT_EQ(received[1], shortReport);
    EXPECT_EQ(log,
              (std::vector<std::string>{"USB R 00  10 02 01 00 03 14 02 00 10 03 07 ", "USB R 05  10 02 01 00 03 "}));
}

TEST_F(UsbLink, ReadErrorDropsTheDeviceAndReportsTheLoss) {
    ASSERT_TRUE(transport.Open());
    hid.device->onReadError("unplugged");
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
    EXPECT_FALSE(transport.HasDevice());
    EXPECT_EQ(transport.ErrorText(), "unplugged");
    // After the loss the transport behaves as if never opened: the write is skipped instead of
    // reaching the dropped device.
    transport.WriteFrame(Hex("10 02 00 01 01 12 10 03 13 "));
    EXPECT_TRUE(hid.reports.empty());
}

TEST_F(UsbLink, OwnerMayDestroyTheTransportWhileHandlingAReport) {
    auto owned = std::make_unique<UsbTransport>(hid, "/dev/hidraw3");
    bool handled = false;
    owned->onReceived = [&](std::span<const std::uint8_t>) {
        owned.reset();
        handled = true;
    };
    ASSERT_TRUE(owned->Open());
    hid.device->onInputReport(0, ReplyFrame(1, cmd::Ack));
    hid.device->onInputReport(0, ReplyFrame(1, cmd::Ack));  // still queued when the transport goes
    ASSERT_TRUE(WaitUntil([&] { return handled; }));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(hid.device, nullptr);  // the device went with it
}

TEST(UsbLinkProcessor, RunsOverTheDeviceAndReportsItsLoss) {
    test::EnsureQtApp();
    FakeHid hid;
    // With no device listed the first Open fails. The same link must open once the device appears,
    // without being built anew.
    hid.devices.clear();
    ManualTimerSource timers;
    UsbTransport transport(hid, "/dev/hidraw3");
    LinkProcessor link(transport, timers, 1);
    std::vector<int> errors;
    link.onError = [&](int code) { errors.push_back(code); };
    EXPECT_FALSE(link.Open());

    hid.devices = {{"/dev/hidraw3", kUnitVendorId, kUnitProductId}};
    ASSERT_TRUE(link.Open());
    // The manual clock is never advanced, so this timeout cannot run out. Busy can end only
    // through the answer, and the single report counted below shows that the request was not
    // repeated.
    link.SetTimeout(100);
    link.SetRetries(3);
    link.Enqueue(Message(1, cmd::OpenLink).BuildFrame(), true);
    hid.device->onInputReport(0, ReplyFrame(1, cmd::OpenLink));
    ASSERT_TRUE(WaitUntil([&] { return !link.Busy(); }));
    EXPECT_EQ(hid.reports.size(), 1u);

    // No request is waiting at this point, yet the loss must still reach onError, as exactly one
    // code.
    hid.device->onReadError("gone");
    ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{linkerror::Failed});
}

}  // namespace
}  // namespace korvade
