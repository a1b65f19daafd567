#include "link/LinkProcessor.h"

#include <algorithm>
#include <utility>

#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

constexpr std::size_t kCodeByte = 5;

std::uint8_t CommandOf(const Bytes& frame) {
    return frame.size() > kCodeByte ? frame[kCodeByte] : 0;
}

// Whether two frames set the same thing (one command to one channel, one band): only then may the
// newer take the older's place in the queue, or an edit of another channel would be lost.
bool SameTarget(const Bytes& a, const Bytes& b) {
    const std::uint8_t code = CommandOf(a);
    if (code != CommandOf(b)) return false;
    const std::size_t end = kCodeByte + 1 + TargetBytes(code);
    if (a.size() < end || b.size() < end) return false;
    return std::equal(a.begin() + kCodeByte + 1, a.begin() + static_cast<std::ptrdiff_t>(end), b.begin() + kCodeByte + 1);
}

std::size_t FirstCheckFor(LinkKind kind) {
    return kind == LinkKind::Serial ? FrameAssembler::kSerialFirstCheck : FrameAssembler::kPacketFirstCheck;
}

}  // namespace

LinkProcessor::LinkProcessor(Transport& transport, TimerSource& timers, std::uint8_t deviceId)
    : transport_(transport),
      timers_(timers),
      timeoutTimer_(timers.CreateTimer()),
      pollTimer_(timers.CreateTimer()),
      assembler_(FirstCheckFor(transport.Kind())),
      deviceId_(deviceId) {
    timeoutTimer_->onTimeout = [this] { TimedOut(); };
    pollTimer_->onTimeout = [this] { Poll(); };
    transport_.onReceived = [this](std::span<const std::uint8_t> bytes) { Received(bytes); };
    transport_.onLost = [this] {
        if (!open_ || failed_) return;
        pending_.reset();
        Fail(linkerror::Failed);
    };
}

LinkProcessor::~LinkProcessor() {
    Close();
    transport_.onReceived = nullptr;
    transport_.onLost = nullptr;
}

void LinkProcessor::ResetState() {
    timeoutTimer_->Stop();
    pollTimer_->Stop();
    queue_.clear();
    queueNumbers_.clear();
    tailReplaceable_ = false;
    busy_ = false;
    failed_ = false;
    pending_.reset();
    retryCount_ = 0;
    furtherTimeouts_ = 0;
    assembler_.Clear();
    inbox_.clear();
}

bool LinkProcessor::Open() {
    if (open_) return false;
    ResetState();
    pollTimer_->Start(linktiming::kPollIntervalMs);
    if (!transport_.Open()) {
        pollTimer_->Stop();
        return false;
    }
    open_ = true;
    return true;
}

void LinkProcessor::Close() {
    if (!open_) return;
    open_ = false;
    ResetState();
    transport_.Close();
}

void LinkProcessor::Enqueue(Bytes frame, bool append) {
    if (!open_ || frame.empty()) return;
    pollTimer_->Start(linktiming::kPollIntervalMs);
    const std::uint64_t number = ++framesHandedIn_;
    if (!busy_) {
        busy_ = true;
        SendFrame(std::move(frame), number);
        return;
    }
    if (append) {
        queue_.push_back(std::move(frame));
        queueNumbers_.push_back(number);
        tailReplaceable_ = false;
    } else if (tailReplaceable_ && !queue_.empty() && SameTarget(queue_.back(), frame)) {
        // While the tail is replaceable it is the frame enqueued last.
        queue_.back() = std::move(frame);
        queueNumbers_.back() = number;
    } else {
        queue_.push_back(std::move(frame));
        queueNumbers_.push_back(number);
        tailReplaceable_ = true;
    }
}

void LinkProcessor::SendFrame(Bytes frame, std::uint64_t number) {
    // All state is settled before the write: a transport may deliver the answer from inside it.
    pending_ = frame;
    pendingNumber_ = number;
    retryCount_ = 0;
    furtherTimeouts_ = 0;
    writeTime_ = timers_.NowMs();
    timeoutTimer_->Start(EffectiveTimeout());
    transport_.WriteFrame(frame);
}

void LinkProcessor::SendNext() {
    if (queue_.empty()) {
        busy_ = false;
        tailReplaceable_ = false;
        return;
    }
    Bytes next = std::move(queue_.front());
    queue_.pop_front();
    const std::uint64_t number = queueNumbers_.front();
    queueNumbers_.pop_front();
    if (queue_.empty()) tailReplaceable_ = false;  // the replaceable tail has left the queue
    SendFrame(std::move(next), number);
}

void LinkProcessor::Received(std::span<const std::uint8_t> bytes) {
    if (!open_) return;
    inbox_.insert(inbox_.end(), bytes.begin(), bytes.end());
    if (receiving_) return;  // the delivery loop further up takes them in order
    receiving_ = true;
    while (!inbox_.empty()) {
        const std::uint8_t byte = inbox_.front();
        inbox_.pop_front();
        std::optional<Bytes> frame = assembler_.Feed(byte);
        if (frame && !Deliver(*frame)) return;  // destroyed by a handler
        // Close() (from a handler) empties the inbox, which ends the loop.
    }
    receiving_ = false;
}

bool LinkProcessor::Deliver(const Bytes& frame) {
    std::weak_ptr<int> alive = alive_;
    lastAnswerMs_ = timers_.NowMs() - writeTime_;
    transport_.FrameDelivered(frame);
    answeredFrame_ = pending_ ? pendingNumber_ : 0;
    pending_.reset();
    timeoutTimer_->Stop();
    retryCount_ = 0;
    furtherTimeouts_ = 0;
    if (onFrame) {
        auto handler = onFrame;  // the handler may replace onFrame or destroy this processor
        handler(frame);
        if (alive.expired()) return false;
    }
    if (!open_ || failed_) return true;
    SendNext();
    return !alive.expired();
}

void LinkProcessor::TimedOut() {
    // Nothing awaits an answer: an idle link has nothing to re-send and nothing to report.
    if (!open_ || failed_ || !pending_) return;
    bool resend = false;
    switch (Kind()) {
        case LinkKind::Serial:
            if (graceCount_ > 0) {
                --graceCount_;
                resend = true;
            } else if (retryCount_ < EffectiveRetries()) {
                ++retryCount_;
                resend = true;
            }
            break;
        case LinkKind::Usb:
            if (retryCount_ < EffectiveRetries()) {
                ++retryCount_;
                resend = true;
            } else if (++furtherTimeouts_ < linktiming::kUsbFurtherTimeouts) {
                timeoutTimer_->Start(EffectiveTimeout());  // keep waiting, without writing
                return;
            }
            break;
        case LinkKind::Network:
            if (retryCount_ < EffectiveRetries()) {
                ++retryCount_;
                resend = true;
            }
            break;
    }
    if (resend) {
        Bytes frame = *pending_;
        timeoutTimer_->Start(EffectiveTimeout());
        transport_.RewriteFrame(frame);
        return;
    }
    retryCount_ = 0;
    furtherTimeouts_ = 0;
    pending_.reset();
    Fail(linkerror::NoAnswer);
}

void LinkProcessor::Fail(int code) {
    failed_ = true;
    busy_ = true;  // stays busy until closed: nothing more leaves
    timeoutTimer_->Stop();
    pollTimer_->Stop();
    if (onError) {
        auto handler = onError;
        handler(code);
    }
}

void LinkProcessor::Poll() {
    if (!open_ || failed_) return;
    if (busy_ || !queue_.empty() || pollSuspended_) {
        pollTimer_->Start(linktiming::kPollIntervalMs);  // look again one interval later
        return;
    }
    timeoutMs_ = Kind() == LinkKind::Serial ? linktiming::kSerialPollTimeoutMs : linktiming::kPacketPollTimeoutMs;
    Enqueue(Message(deviceId_, cmd::Poll).BuildFrame(), false);  // restarts the poll timer
}

}  // namespace korvade
