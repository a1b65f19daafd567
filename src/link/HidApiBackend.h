#pragma once
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/HidBackend.h"
#include "protocol/Message.h"

namespace korvade {

// What a HID report descriptor says about the reports this program uses.
struct HidReportLayout {
    // Longest output report in bytes, including the report id byte (which is there even when the
    // device numbers no reports), as the Windows HID stack counts it.
    std::size_t outputReportLength = 0;
    // The device numbers its reports: input reports start with the report id.
    bool numberedReports = false;
};

// Reads the output report length from a report descriptor; nullopt when the descriptor declares
// no output report or cannot be read.
std::optional<HidReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// The unit's HID devices through hidapi (hidraw backend). Devices are enumerated by the unit's
// vendor and product id. Plugging and unplugging is noticed by enumerating once a second.
//
// An open device runs one I/O thread that only moves bytes: it writes the queued output reports
// and reads input reports, each of which it hands to the owner's thread. The owner is the thread
// that created the backend; it needs a running event loop.
class HidApiBackend : public HidBackend {
  public:
    static constexpr int kWatchIntervalMs = 1000;
    // Used when the report descriptor cannot be read: report id + 64 bytes.
    static constexpr std::size_t kFallbackOutputReportLength = 65;

    HidApiBackend();
    ~HidApiBackend() override;
    HidApiBackend(const HidApiBackend&) = delete;
    HidApiBackend& operator=(const HidApiBackend&) = delete;

    // False when hidapi could not be initialised (Enumerate then finds nothing).
    bool Available() const { return available_; }
    std::vector<HidDeviceInfo> Enumerate() override;
    // Takes the device for this program: a second program (or a second Open) gets nullptr.
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

  private:
    void CheckDevices();

    bool available_ = false;
    std::vector<std::string> known_;
    QTimer watch_;
};

}  // namespace korvade
