#pragma once
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <string>

#include "link/Transport.h"

namespace korvade {

// Why a device cannot be opened, from the system's error number, with the fix where there is one:
// "not found", "permission denied (…dialout group…)", "busy: …", "a folder, not a serial device",
// "not a serial device".
std::string DeviceOpenProblem(int errorNumber);

// Opens `path` the way a serial port is opened and tells why it cannot serve as one (the reason
// above); empty when it can. Nothing stays open.
std::string SerialDeviceProblem(const std::string& path);

// The serial link: a serial port at 115200 baud, 8 data bits, no parity, one stop bit, opened by
// its device path (/dev/ttyUSB0, a pty, or a name the system lists). A port that vanishes or
// hangs up is closed and reported once through onLost.
class SerialTransport : public Transport {
  public:
    static constexpr qint32 kBaudRate = 115200;

    explicit SerialTransport(QString devicePath);
    ~SerialTransport() override;

    LinkKind Kind() const override { return LinkKind::Serial; }
    bool Open() override;
    void Close() override;
    void WriteFrame(const Bytes& frame) override;
    void RewriteFrame(const Bytes& frame) override;
    void FrameDelivered(const Bytes& frame) override;
    std::string ErrorText() const override { return error_; }
    std::string Where() const override { return path_.toStdString(); }

    const QString& DevicePath() const { return path_; }

  private:
    void ReadAvailable();
    void PortError(QSerialPort::SerialPortError error);

    QString path_;
    QSerialPort port_;
    QObject context_;  // receiver of the port's signals; disconnected when this transport goes
    std::string error_;
};

}  // namespace korvade
