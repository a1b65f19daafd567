#include "link/SerialTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/TrafficLog.h"

namespace korvade {

std::string DeviceOpenProblem(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENODEV:
        case ENXIO: return "not found";
        case EACCES:
        case EPERM:
            return "permission denied (serial adapters need the user in the dialout group: "
                   "sudo usermod -aG dialout $USER, then log in again)";
        case EBUSY: return "busy: another program has it open";
        case EISDIR: return "a folder, not a serial device";
        case ENOTTY: return "not a serial device";
        default: return std::strerror(errorNumber);
    }
}

std::string SerialDeviceProblem(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return DeviceOpenProblem(errno);
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal ? std::string() : DeviceOpenProblem(ENOTTY);
}

SerialTransport::SerialTransport(QString devicePath) : path_(std::move(devicePath)) {
    QObject::connect(&port_, &QSerialPort::readyRead, &context_, [this] { ReadAvailable(); });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &context_,
                     [this](QSerialPort::SerialPortError error) { PortError(error); });
}

SerialTransport::~SerialTransport() {
    QObject::disconnect(&port_, nullptr, &context_, nullptr);
    port_.close();
}

bool SerialTransport::Open() {
    if (port_.isOpen()) return false;
    error_.clear();
    port_.setPortName(path_);  // a path starting with '/' is taken as it stands
    // A path names the device itself: say plainly why it cannot be a serial port, which the port's
    // own error text ("No such file or directory", or nothing at all for /dev/null) does not.
    if (path_.startsWith(QLatin1Char('/'))) {
        error_ = SerialDeviceProblem(path_.toStdString());
        if (!error_.empty()) return false;
    }
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.error() == QSerialPort::PermissionError ? DeviceOpenProblem(EBUSY)
                                                               : port_.errorString().toStdString();
        return false;
    }
    const bool configured = port_.setBaudRate(kBaudRate) && port_.setDataBits(QSerialPort::Data8) &&
                            port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        error_ = port_.errorString().toStdString();
        port_.close();
        return false;
    }
    port_.clear();  // drop whatever waited in either direction
    return true;
}

void SerialTransport::Close() {
    if (!port_.isOpen()) return;
    // Unread input goes; what was sent is left to drain: purging the output too would throw away a
    // frame given to the port just before (on a pseudo-terminal, one the unit has not read yet).
    port_.clear(QSerialPort::Input);
    port_.close();
}

void SerialTransport::WriteFrame(const Bytes& frame) {
    if (!port_.isOpen() || frame.empty()) return;
    Log(TrafficLine(trafficprefix::SerialWrite, frame));
    RewriteFrame(frame);
}

void SerialTransport::RewriteFrame(const Bytes& frame) {
    if (!port_.isOpen() || frame.empty()) return;
    port_.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    // Hand the frame to the driver now, not at the next turn of the event loop: a frame sent just
    // before the port closes (the refusal of a wrong unit, the last poll) must still leave.
    port_.flush();
}

void SerialTransport::FrameDelivered(const Bytes& frame) {
    Log(TrafficLine(trafficprefix::SerialRead, frame));
}

void SerialTransport::ReadAvailable() {
    const QByteArray data = port_.readAll();
    if (data.isEmpty()) return;
    // Handed on from the event loop, not from inside the port's signal: whoever handles the bytes
    // may close or destroy this transport.
    QMetaObject::invokeMethod(
        &context_,
        [this, data] {
            HandOn(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                             static_cast<std::size_t>(data.size())));
        },
        Qt::QueuedConnection);
}

void SerialTransport::PortError(QSerialPort::SerialPortError error) {
    // A port that vanished (adapter unplugged) shows as a resource error; a hung-up line (the far
    // end of a pty closed) as a read error that would repeat for as long as the port stays open.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !port_.isOpen()) return;
    // Close it and report the loss once; the owner closes the link.
    error_ = port_.errorString().toStdString();
    port_.close();
    QMetaObject::invokeMethod(
        &context_, [this] { ReportLost(); }, Qt::QueuedConnection);
}

}  // namespace korvade
