#pragma once
// Helpers of the link tests: frames as a unit sends them and a scripted Transport. Hex bytes and
// the event loop come from tests/common.
#include <functional>
#include <vector>

#include "common/EventLoop.h"
#include "common/HexBytes.h"
#include "link/LinkTimer.h"
#include "link/Transport.h"
#include "protocol/Message.h"

namespace korvade::test {

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The frame a unit (device `id`) sends back: source address = its id.
inline Bytes ReplyFrame(std::uint8_t id, std::uint8_t code, Bytes payload = {}) {
    Bytes frame = Message(0, code, std::move(payload)).BuildFrame();
    frame[2] = id;
    frame.back() = XorChecksum(std::span(frame).first(frame.size() - 1));
    return frame;
}

// A transport that records what the processor writes and lets the test feed bytes back.
class FakeTransport : public Transport {
  public:
    struct Write {
        Bytes frame;
        bool rewrite;
        std::int64_t atMs;
    };

    FakeTransport(LinkKind kind, const TimerSource& clock) : kind_(kind), clock_(clock) {}

    LinkKind Kind() const override { return kind_; }
    bool Open() override {
        opened = openResult;
        return openResult;
    }
    void Close() override {
        opened = false;
        ++closes;
    }
    void WriteFrame(const Bytes& frame) override { Record(frame, false); }
    void RewriteFrame(const Bytes& frame) override { Record(frame, true); }
    void FrameDelivered(const Bytes& frame) override { delivered.push_back(frame); }

    void Receive(const Bytes& bytes) { HandOn(bytes); }
    void Lose() { ReportLost(); }
    std::vector<Bytes> Frames() const {
        std::vector<Bytes> frames;
        for (const Write& w : writes) frames.push_back(w.frame);
        return frames;
    }

    bool openResult = true;
    bool opened = false;
    int closes = 0;
    std::vector<Write> writes;
    std::vector<Bytes> delivered;
    // Runs after every write (for example a unit that answers at once).
    std::function<void(const Bytes&)> onWrite;

  private:
    void Record(const Bytes& frame, bool rewrite) {
        writes.push_back({frame, rewrite, clock_.NowMs()});
        if (onWrite) onWrite(frame);
    }

    LinkKind kind_;
    const TimerSource& clock_;
};

}  // namespace korvade::test
