#pragma once
#include <QObject>
#include <QTcpServer>
#include <string>

#include "sim/TwinFilter.h"
#include "sim/VirtualUnit.h"

namespace korvade {

// Serves the unit over TCP on a loopback address (127.0.0.1 unless told otherwise). Every connection has its own frame assembly; answers go
// back on the connection the frame came from. With a twin filter, a frame whose UDP copy was
// handled already is dropped.
class UnitTcpServer : public QObject {
  public:
    UnitTcpServer(VirtualUnit& unit, TwinFilter* twins, QObject* parent = nullptr);

    // Listens on address:port (0: a free port); false with the reason in `error`, also when the
    // address is no loopback address.
    bool Listen(quint16 port, std::string& error, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 Port() const { return server_.serverPort(); }

  private:
    void Accept();

    VirtualUnit& unit_;
    TwinFilter* twins_;
    QTcpServer server_;
};

}  // namespace korvade
