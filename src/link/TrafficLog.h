#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace korvade {

// Traffic-log line prefixes, one per kind of line.
namespace trafficprefix {
inline constexpr std::string_view SerialWrite = "COM W ";
inline constexpr std::string_view SerialRead = "COM R ";
inline constexpr std::string_view UsbWrite = "USB W 00  ";  // report id 0
inline constexpr std::string_view NetWrite = "NET W ";
inline constexpr std::string_view NetRead = "NET R ";
inline constexpr std::string_view NetRepeat = "NET RW ";
inline constexpr std::string_view UdpRead = "UDP R ";
}  // namespace trafficprefix

// "USB R %02X  " for an input report with that report id.
std::string UsbReadPrefix(std::uint8_t reportId);

// One log line: the prefix, then every byte as two upper-case hex digits and a space.
// `frameOffset` is the position in the frame of bytes[0] (1 when the leading 0x10 is not shown).
// A lock or unlock code never appears: in a frame with command 0x2F the payload bytes 0 to 3, and
// with command 0x2D the payload bytes 1 to 4, are shown as "** ", and so is the frame's checksum,
// from which the code could be worked out (both directions).
std::string TrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes, std::size_t frameOffset = 0);

// How many of `bytes` a log line shows when it shows "at most one frame": length byte + 8, or all
// of them when there are fewer (or too few to hold a length byte).
std::size_t FrameLengthShown(std::span<const std::uint8_t> bytes);

// The traffic log: lines go to every subscribed sink (a log window, a log file). Lines are kept
// nowhere else; a sink that wants history keeps it.
class TrafficLog {
  public:
    using Sink = std::function<void(const std::string& line)>;

    // Returns a handle for Unsubscribe.
    int Subscribe(Sink sink);
    void Unsubscribe(int handle);
    bool HasSinks() const { return !sinks_.empty(); }

    void Add(const std::string& line);
    // A callable that adds lines to this log (for Transport::onLog and Discovery::onLog).
    std::function<void(const std::string&)> Writer() {
        return [this](const std::string& line) { Add(line); };
    }

  private:
    int nextHandle_ = 1;
    std::map<int, Sink> sinks_;
};

}  // namespace korvade
