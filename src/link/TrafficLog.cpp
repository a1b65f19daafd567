#include "link/TrafficLog.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kCommandOffset = 5;
constexpr std::size_t kPayloadOffset = 6;
constexpr std::size_t kCodeLength = 4;
constexpr std::size_t kChecksumAfterLength = 7;  // the checksum sits at the length byte's value + 7

// What a line must not show of a lock or unlock frame: the code at frame offsets
// [codeStart, codeStart + 4), and the checksum, which is the XOR of the code with bytes anyone can
// read. When the length byte is not shown, everything after the code's start is hidden.
struct Secret {
    std::size_t codeStart;
    std::optional<std::size_t> checksum;

    bool Hides(std::size_t at) const {
        if (at < codeStart) return false;
        if (at < codeStart + kCodeLength) return true;
        return !checksum || at == *checksum;
    }
};

std::optional<Secret> SecretOf(std::span<const std::uint8_t> bytes, std::size_t frameOffset) {
    if (frameOffset > kCommandOffset || kCommandOffset - frameOffset >= bytes.size()) return std::nullopt;
    const std::uint8_t command = bytes[kCommandOffset - frameOffset];
    Secret secret{};
    if (command == cmd::SetLock)
        secret.codeStart = kPayloadOffset;
    else if (command == cmd::PassSubmit)
        secret.codeStart = kPayloadOffset + 1;
    else
        return std::nullopt;
    if (frameOffset <= kLengthOffset)
        secret.checksum = static_cast<std::size_t>(bytes[kLengthOffset - frameOffset]) + kChecksumAfterLength;
    return secret;
}

}  // namespace

std::string UsbReadPrefix(std::uint8_t reportId) {
    char text[16];
    std::snprintf(text, sizeof text, "USB R %02X  ", reportId);
    return text;
}

std::string TrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes, std::size_t frameOffset) {
    std::string line(prefix);
    line.reserve(prefix.size() + 3 * bytes.size());
    const std::optional<Secret> secret = SecretOf(bytes, frameOffset);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (secret && secret->Hides(frameOffset + i)) {
            line += "** ";
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", bytes[i]);
        line += hex;
    }
    return line;
}

std::size_t FrameLengthShown(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 5) return bytes.size();
    return std::min(bytes.size(), static_cast<std::size_t>(bytes[4]) + 8);
}

int TrafficLog::Subscribe(Sink sink) {
    const int handle = nextHandle_++;
    sinks_.emplace(handle, std::move(sink));
    return handle;
}

void TrafficLog::Unsubscribe(int handle) {
    sinks_.erase(handle);
}

void TrafficLog::Add(const std::string& line) {
    // A sink may subscribe or unsubscribe while lines are handed out.
    std::vector<Sink> sinks;
    sinks.reserve(sinks_.size());
    for (const auto& [handle, sink] : sinks_) sinks.push_back(sink);
    for (const Sink& sink : sinks)
        if (sink) sink(line);
}

}  // namespace korvade
