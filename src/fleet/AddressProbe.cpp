/*
 * Sends one discovery datagram and counts the valid answers from the asked host. A single timer
 * serves as the deadline and delivers the result: Start arms it, Read rearms it as answers arrive,
 * and Finish closes the socket and hands over the count. Nothing happens without a running event
 * loop.
 */
#include "fleet/AddressProbe.h"

#include <QNetworkDatagram>
#include <span>

#include "link/NetTransport.h"
#include "protocol/Commands.h"
#include "protocol/DiscoveryAnswer.h"

namespace korvade {

AddressProbe::AddressProbe(QHostAddress address, quint16 udpPort, TimerSource& timers, int windowMs, int timeoutMs)
    : address_(std::move(address)),
      port_(udpPort),
      windowMs_(windowMs),
      timeoutMs_(timeoutMs),
      timer_(timers.CreateTimer()) {
    QObject::connect(&socket_, &QUdpSocket::readyRead, &context_, [this] { Read(); });
    timer_->onTimeout = [this] { Finish(); };
}

// The connected lambda captures `this`, so it is cut off before the members it uses are destroyed.
AddressProbe::~AddressProbe() { QObject::disconnect(&socket_, nullptr, &context_, nullptr); }

void AddressProbe::Start(std::function<void(int)> done) {
    done_ = std::move(done);
    const Bytes frame = DiscoveryFrame();
    if (!socket_.bind(QHostAddress::AnyIPv4, 0) ||
        socket_.writeDatagram(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()), address_,
                              port_) < 0) {
        // Nothing could be asked: the link finds out for itself.
        timer_->Start(0);
        return;
    }
    timer_->Start(timeoutMs_);
}

void AddressProbe::Read() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        const QByteArray data = datagram.data();
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                  static_cast<std::size_t>(data.size()));
        // Datagrams from other hosts, or that are not discovery answers, neither count nor shorten
        // the wait.
        if (!SameIpv4Host(datagram.senderAddress(), address_) || !IsDiscoveryAnswer(bytes)) continue;
        if (++answers_ == 1) timer_->Start(windowMs_);
        if (answers_ == 2) {
            timer_->Start(0);
            return;
        }
    }
}

void AddressProbe::Finish() {
    socket_.close();
    // `done_` is emptied before the call, so a second Finish reports nothing, and no member is
    // touched once the callback has run.
    if (auto done = std::move(done_)) {
        done_ = nullptr;
        done(answers_);
    }
}

}  // namespace korvade
