#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvade {

inline constexpr std::uint16_t kUnitVendorId = 0x0168;
inline constexpr std::uint16_t kUnitProductId = 0x0821;

struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// One HID device taken for exclusive use.
class HidDevice {
  public:
    virtual ~HidDevice() = default;
    // Writes one output report: byte 0 is the report id, then the data.
    virtual bool WriteReport(std::span<const std::uint8_t> report) = 0;
    // Length of an output report including the report id byte.
    virtual std::size_t OutputReportLength() const = 0;

    // Input report data (after the report id; report id 0 when the device numbers no reports),
    // delivered on the owner's event-loop thread.
    std::function<void(std::uint8_t reportId, std::span<const std::uint8_t> data)> onInputReport;
    // A read failed (for example the device was unplugged).
    std::function<void(const std::string& reason)> onReadError;
};

inline bool IsUnitDevice(const HidDeviceInfo& info) {
    return info.vendorId == kUnitVendorId && info.productId == kUnitProductId;
}

// Enumerates HID devices and takes one for exclusive use: hidapi on real systems, a simulated
// backend in tests and for the virtual unit.
class HidBackend {
  public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // nullptr when the device cannot be taken.
    virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;

    // Devices were plugged in or removed (raised on the owner's event-loop thread).
    std::function<void()> onDevicesChanged;
};

}  // namespace korvade
