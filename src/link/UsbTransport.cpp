#include "link/UsbTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "link/SerialTransport.h"
#include "link/TrafficLog.h"

namespace korvade {

UsbTransport::UsbTransport(HidBackend& backend, std::string path) : backend_(backend), path_(std::move(path)) {}

UsbTransport::~UsbTransport() {
    Close();
}

bool UsbTransport::Open() {
    if (device_) return false;
    error_.clear();
    device_ = backend_.Open(path_);
    if (!device_) {
        error_ = "The USB device " + path_ + " cannot be opened";
        // A hidraw node says why; the usual reason is the missing udev rule.
        if (path_.starts_with("/dev/")) {
            int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            } else if (errno == EACCES || errno == EPERM) {
                error_ += ": permission denied (USB units need the udev rule 70-korvade.rules; see the README)";
            } else {
                error_ += ": " + DeviceOpenProblem(errno);
            }
        }
        error_ += ".";
        return false;
    }
    // Device events are handed on from the event loop, so that whoever handles them may close or
    // destroy this transport (and with it the device) without pulling the device from under itself.
    device_->onInputReport = [this](std::uint8_t reportId, std::span<const std::uint8_t> data) {
        Bytes copy(data.begin(), data.end());
        QMetaObject::invokeMethod(
            &context_, [this, reportId, copy] { InputReport(reportId, copy); }, Qt::QueuedConnection);
    };
    device_->onReadError = [this](const std::string& reason) {
        QMetaObject::invokeMethod(
            &context_, [this, reason] { ReadError(reason); }, Qt::QueuedConnection);
    };
    return true;
}

void UsbTransport::Close() {
    if (!device_) return;
    device_->onInputReport = nullptr;
    device_->onReadError = nullptr;
    device_.reset();
}

void UsbTransport::WriteFrame(const Bytes& frame) {
    if (!device_ || frame.empty()) return;  // skipped: the link times out
    const std::size_t length = device_->OutputReportLength();
    if (frame.size() + 1 > length) {
        error_ = "A frame of " + std::to_string(frame.size()) + " bytes does not fit an output report.";
        return;
    }
    Bytes report(length, 0);  // byte 0: report id 0
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    device_->WriteReport(report);
    Log(TrafficLine(trafficprefix::UsbWrite, frame));
}

void UsbTransport::InputReport(std::uint8_t reportId, const Bytes& data) {
    if (!device_) return;
    // One frame from offset 0; whatever pads the report after it is not passed on.
    const std::span<const std::uint8_t> frame(data.data(), FrameLengthShown(data));
    Log(TrafficLine(UsbReadPrefix(reportId), frame));
    HandOn(frame);
}

void UsbTransport::ReadError(const std::string& reason) {
    if (!device_) return;
    error_ = reason;
    Close();
    ReportLost();
}

}  // namespace korvade
