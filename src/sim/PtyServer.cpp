/*
 * Runs the unit behind a pseudo-terminal on Qt's event loop. Open prepares both ends and two
 * socket notifiers; the read one drives ReadMaster, which feeds bytes to the frame assembler and
 * hands complete frames to the unit. Answers are scheduled with the unit's delay, then Write
 * queues them in output_ and Flush sends as much as the terminal takes.
 */
#include "sim/PtyServer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/AnswerDelay.h"

namespace korvade {

namespace {
std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

QByteArray Joined(const std::vector<Bytes>& chunks) {
    QByteArray bytes;
    for (const auto& chunk : chunks)
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
    return bytes;
}
}  // namespace

PtyServer::PtyServer(VirtualUnit& unit, QObject* parent) : QObject(parent), unit_(unit) {}

PtyServer::~PtyServer() {
    // The notifiers have no parent and watch master_, so they go before the descriptor is closed.
    delete readNotifier_;
    delete writeNotifier_;
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

// A step that fails returns at once and leaves the descriptors opened so far to the destructor.
// slavePath_ is set only after the last step that can fail.
bool PtyServer::Open(std::string& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = Reason("cannot create a pseudo-terminal");
        return false;
    }
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        error = Reason("cannot prepare the pseudo-terminal");
        return false;
    }
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error = Reason("cannot open the pseudo-terminal's slave");
        return false;
    }
    termios settings{};
    if (::tcgetattr(slave_, &settings) != 0) {
        error = Reason("cannot read the terminal settings");
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B115200);
    ::cfsetospeed(&settings, B115200);
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
        error = Reason("cannot set the terminal to raw mode");
        return false;
    }
    int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = Reason("cannot make the pseudo-terminal non-blocking");
        return false;
    }
    slavePath_ = name;
    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { ReadMaster(); });
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write);
    // A terminal with room stays writable, so this notifier would keep firing with nothing to
    // send; Flush enables it only while bytes are waiting.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { Flush(); });
    return true;
}

void PtyServer::ReadMaster() {
    std::uint8_t buffer[512];
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: all read; errors: the server keeps the slave open, so none last
        for (ssize_t i = 0; i < n; ++i) {
            // assembler_ is a member, so a frame split across two reads is completed by the later
            // one.
            auto frame = assembler_.Feed(buffer[i]);
            if (!frame) continue;
            QByteArray answer = Joined(unit_.HandleFrame(*frame, FrameOrigin::Stream));
            if (answer.isEmpty()) continue;
            AfterAnswerDelay(this, unit_.AnswerTimers(), unit_.Faults().delayMs, [this, answer] { Write(answer); });
        }
    }
}

void PtyServer::Write(const QByteArray& bytes) {
    output_.append(bytes);
    Flush();
}

// If 100 bytes wait and the terminal takes 60, the other 40 stay at the front of the queue. When
// the terminal is full, the loop stops and the notifier calls again once there is room.
void PtyServer::Flush() {
    while (!output_.isEmpty()) {
        ssize_t n = ::write(master_, output_.constData(), static_cast<std::size_t>(output_.size()));
        if (n > 0) {
            output_.remove(0, n);
        } else {
            if (n < 0 && errno != EAGAIN && errno != EINTR) output_.clear();  // nobody can take them
            break;
        }
    }
    writeNotifier_->setEnabled(!output_.isEmpty());
}

}  // namespace korvade
