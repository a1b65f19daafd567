#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "protocol/Message.h"

namespace korvade {

enum class LinkKind { Serial, Usb, Network };

// Moves frames to the unit and bytes from it: a serial port, a USB HID device or the UDP and TCP
// paths to a network unit. Holds no protocol state; the LinkProcessor on top of it does.
//
// Callbacks run on the thread of the owner's event loop. A transport may call onReceived from
// inside WriteFrame (a simulated unit that answers at once); the processor copes with that.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual LinkKind Kind() const = 0;
    // Opens the port, device or sockets; false when that fails (ErrorText() then tells why).
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Writes one whole frame (the first write of a frame).
    virtual void WriteFrame(const Bytes& frame) = 0;
    // Writes the frame in flight again after a time-out. The serial link does not log re-sends.
    virtual void RewriteFrame(const Bytes& frame) { WriteFrame(frame); }
    // Called by the processor for every frame it delivers (the serial link logs it here).
    virtual void FrameDelivered(const Bytes&) {}
    // Why the last Open failed or why the link was lost, in words for a user; empty when unknown.
    virtual std::string ErrorText() const { return {}; }
    // Where the link leads, as the editor names it: the port, "USB" or "IP : a.b.c.d".
    virtual std::string Where() const { return {}; }

    // onReceived and onLost are set by the LinkProcessor that runs on the transport.
    std::function<void(std::span<const std::uint8_t>)> onReceived;  // bytes as they arrive
    std::function<void()> onLost;                                   // port vanished, device unplugged
    // Set by the owner: one traffic-log line (see TrafficLog.h).
    std::function<void(const std::string&)> onLog;

  protected:
    // Each runs a copy of the callback: the receiver may close or destroy the transport's owner.
    void Log(const std::string& line) const {
        if (auto log = onLog) log(line);
    }
    void HandOn(std::span<const std::uint8_t> bytes) const {
        if (auto received = onReceived) received(bytes);
    }
    void ReportLost() const {
        if (auto lost = onLost) lost();
    }
};

}  // namespace korvade
