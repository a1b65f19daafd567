#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "link/LinkTimer.h"
#include "link/Transport.h"
#include "protocol/FrameAssembler.h"

namespace korvade {

// Link error codes (reported through onError).
namespace linkerror {
inline constexpr int NoAnswer = 0;      // no answer after the re-sends allowed
inline constexpr int WaitFailed = 1;    // the transport could not wait for input (it is closed)
inline constexpr int CloseTimeout = 5;  // the transport did not stop when closed
inline constexpr int Failed = 6;        // the transport failed (port gone, device unplugged)
}  // namespace linkerror

// Named time-outs and counts of the link layer.
namespace linktiming {
inline constexpr int kDefaultTimeoutMs = 800;
inline constexpr int kDefaultRetries = 2;
inline constexpr int kPollIntervalMs = 2000;
inline constexpr int kSerialPollTimeoutMs = 2000;
inline constexpr int kPacketPollTimeoutMs = 5000;  // USB and network
inline constexpr int kUsbFurtherTimeouts = 5;      // USB: error at the fifth time-out after the last re-send
}  // namespace linktiming

// The protocol side of one open link, the same for serial, USB and network: the send queue with
// its replaceable tail, one frame in flight, time-outs and re-sends, the keep-alive poll, frame
// assembly and delivery. Everything runs on the thread of the event loop that owns it.
//
// Sending: the first frame given to an idle link is written at once; while a frame awaits its
// answer, later frames wait in the queue. A frame not appended replaces the queued last frame
// when that one is replaceable and sets the same thing: the same command code and the same
// target bytes (channel, band; see TargetBytes).
//
// Delivery: when a complete frame arrives, the frame in flight counts as answered, onFrame is
// called (it may Enqueue replies; they join the queue, which is served in order), then the next
// queued frame is written. onFrame and onError may close or even destroy the processor.
//
// Time-outs: the time-out runs only while a frame awaits its answer, restarted with the current
// Timeout() on every write and re-write. Serial: grace re-sends first, then up to Retries()
// re-sends, then error 0 at the next time-out. USB: after the re-sends, error 0 at the fifth
// further time-out. Network: after the re-sends, error 0 at the next time-out. After error 0 (or
// a lost transport) the link stays busy, sending nothing more, until it is closed.
//
// The transport must outlive the processor; the processor takes over its onReceived and onLost.
class LinkProcessor {
  public:
    LinkProcessor(Transport& transport, TimerSource& timers, std::uint8_t deviceId);
    ~LinkProcessor();
    LinkProcessor(const LinkProcessor&) = delete;
    LinkProcessor& operator=(const LinkProcessor&) = delete;

    // Starts the poll timer and opens the transport; false when the transport cannot be opened.
    bool Open();
    // Stops the poll, empties the queue and closes the transport.
    void Close();
    bool IsOpen() const { return open_; }

    // The only way frames leave. `append`: never replaced by a later frame of the same command.
    // Ignored while the link is closed, and for an empty frame.
    void Enqueue(Bytes frame, bool append);

    // Takes effect at the next write or re-write.
    void SetTimeout(int ms) { timeoutMs_ = ms; }
    int Timeout() const { return timeoutMs_; }
    void SetRetries(int count) { maxRetries_ = count; }
    int Retries() const { return maxRetries_; }
    void SetPollSuspended(bool on) { pollSuspended_ = on; }
    bool PollSuspended() const { return pollSuspended_; }
    // Serial only: extra time-outs that re-send before re-sends are counted.
    void SetGraceCount(int count) { graceCount_ = count; }
    // A floor under the time-out and the re-send count set by the protocol's steps, for a user who
    // asked for a patient link (a slow or lossy line): every answer is awaited at least
    // `minTimeoutMs` and every frame is re-sent at least `minRetries` times before the link gives
    // up. Zero for both (the default) keeps the protocol's own values.
    void SetPatience(int minTimeoutMs, int minRetries) {
        minTimeoutMs_ = minTimeoutMs;
        minRetries_ = minRetries;
    }
    void SetDeviceId(std::uint8_t id) { deviceId_ = id; }
    std::uint8_t DeviceId() const { return deviceId_; }

    LinkKind Kind() const { return transport_.Kind(); }
    bool Busy() const { return busy_; }
    // True while a written frame awaits its answer.
    bool AwaitingAnswer() const { return pending_.has_value(); }
    // Frames are numbered from 1 as they are handed to the link (a frame that replaces a queued one
    // takes a new number; a re-send keeps its own).
    std::uint64_t FramesHandedIn() const { return framesHandedIn_; }
    // While a reply is handed on: the number of the frame it answers (0 when none awaited one).
    std::uint64_t AnsweredFrame() const { return answeredFrame_; }
    std::size_t Queued() const { return queue_.size(); }
    const std::deque<Bytes>& Queue() const { return queue_; }
    // Milliseconds from writing the frame in flight (or the last frame) to its answer.
    std::int64_t LastAnswerMs() const { return lastAnswerMs_; }

    std::function<void(const Bytes& frame)> onFrame;
    std::function<void(int code)> onError;

  private:
    void Received(std::span<const std::uint8_t> bytes);
    // Returns false when the processor was destroyed by a callback.
    bool Deliver(const Bytes& frame);
    void SendFrame(Bytes frame, std::uint64_t number);
    void SendNext();
    void TimedOut();
    void Poll();
    void Fail(int code);
    void ResetState();
    int EffectiveTimeout() const { return timeoutMs_ > minTimeoutMs_ ? timeoutMs_ : minTimeoutMs_; }
    int EffectiveRetries() const { return maxRetries_ > minRetries_ ? maxRetries_ : minRetries_; }

    Transport& transport_;
    TimerSource& timers_;
    std::unique_ptr<LinkTimer> timeoutTimer_;
    std::unique_ptr<LinkTimer> pollTimer_;
    FrameAssembler assembler_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    bool open_ = false;
    std::deque<Bytes> queue_;
    bool tailReplaceable_ = false;  // the last element of queue_ may still be replaced
    bool busy_ = false;
    bool failed_ = false;           // error 0 or a lost transport: nothing more is written
    std::optional<Bytes> pending_;  // the frame awaiting its answer
    std::deque<std::uint64_t> queueNumbers_;  // the number of each frame of queue_
    std::uint64_t framesHandedIn_ = 0;
    std::uint64_t pendingNumber_ = 0;  // the number of pending_
    std::uint64_t answeredFrame_ = 0;
    std::int64_t writeTime_ = 0;
    std::int64_t lastAnswerMs_ = 0;
    int timeoutMs_ = linktiming::kDefaultTimeoutMs;
    int maxRetries_ = linktiming::kDefaultRetries;
    int retryCount_ = 0;
    int graceCount_ = 0;
    int minTimeoutMs_ = 0;
    int minRetries_ = 0;
    int furtherTimeouts_ = 0;
    bool pollSuspended_ = false;
    std::uint8_t deviceId_;
    // Bytes that arrive while earlier bytes are being delivered wait here, in order.
    bool receiving_ = false;
    std::deque<std::uint8_t> inbox_;
};

}  // namespace korvade
