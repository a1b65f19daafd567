#pragma once
#include <QObject>
#include <memory>
#include <string>

#include "link/HidBackend.h"
#include "link/Transport.h"

namespace korvade {

// The USB link: one frame per HID output report (report id 0, the frame, zeros up to the output
// report length) and one per input report. Open takes the device by its path from the backend;
// without a device (not taken, or unplugged) writes are skipped and the link times out. A read
// error (the unit was unplugged) drops the device and is reported through onLost.
class UsbTransport : public Transport {
  public:
    UsbTransport(HidBackend& backend, std::string path);
    ~UsbTransport() override;

    LinkKind Kind() const override { return LinkKind::Usb; }
    bool Open() override;
    void Close() override;
    void WriteFrame(const Bytes& frame) override;
    std::string ErrorText() const override { return error_; }
    std::string Where() const override { return "USB"; }

    bool HasDevice() const { return device_ != nullptr; }
    const std::string& Path() const { return path_; }

  private:
    void InputReport(std::uint8_t reportId, const Bytes& data);
    void ReadError(const std::string& reason);

    HidBackend& backend_;
    std::string path_;
    std::unique_ptr<HidDevice> device_;
    std::string error_;
    QObject context_;  // receiver of queued device events; they die with this transport
};

}  // namespace korvade
