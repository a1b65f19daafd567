#pragma once
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <memory>

#include "link/LinkTimer.h"

namespace korvade {

// Asks one network address who answers there: sends the discovery request to the address's UDP
// port and counts the units that answer. Two answers mean two units were given one address (each
// would take part of every exchange). A unit that answers once, or not at all within the wait, is
// no conflict; whether anything answers at all is the link's to find out.
class AddressProbe {
  public:
    AddressProbe(QHostAddress address, quint16 udpPort, TimerSource& timers, int windowMs, int timeoutMs);
    ~AddressProbe();

    // Sends the request; `done(answers)` runs once, from the event loop: after `windowMs` past the
    // first answer, at the second, or after `timeoutMs` without one.
    void Start(std::function<void(int answers)> done);

  private:
    void Read();
    void Finish();

    QHostAddress address_;
    quint16 port_;
    int windowMs_;
    int timeoutMs_;
    int answers_ = 0;
    QUdpSocket socket_;
    QObject context_;
    std::unique_ptr<LinkTimer> timer_;
    std::function<void(int)> done_;
};

}  // namespace korvade
