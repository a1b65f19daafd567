#pragma once
// Helpers shared by the link tests: hex bytes, a Qt application for the socket tests, waiting on
// the event loop, and a scripted Transport.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <string>
#include <vector>

#include "link/LinkTimer.h"
#include "link/Transport.h"
#include "protocol/Message.h"

namespace korvade::testing {

inline Bytes Hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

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

// One QCoreApplication for the whole test program (sockets and Qt timers need it).
inline void EnsureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "link_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until `done` holds or `timeoutMs` have passed; returns `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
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

}  // namespace korvade::testing
