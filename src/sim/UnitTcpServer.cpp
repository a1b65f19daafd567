/*
 * Carries frames between loopback TCP connections and the unit. Bytes read from a socket go one at
 * a time into that connection's assembler, and each completed frame passes the optional twin
 * filter before the unit handles it. The answer is then written back after the unit's answer
 * delay.
 */
#include "sim/UnitTcpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <memory>

#include "protocol/FrameAssembler.h"
#include "sim/AnswerDelay.h"

namespace korvade {

UnitTcpServer::UnitTcpServer(VirtualUnit& unit, TwinFilter* twins, QObject* parent)
    : QObject(parent), unit_(unit), twins_(twins) {
    connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
}

bool UnitTcpServer::Listen(quint16 port, std::string& error, const QHostAddress& address) {
    const std::string where = address.toString().toStdString() + ":" + std::to_string(port);
    if (!address.isLoopback()) {
        error = "cannot listen on TCP " + where + ": not a loopback address";
        return false;
    }
    if (server_.listen(address, port)) return true;
    error = "cannot listen on TCP " + where + ": " + server_.errorString().toStdString();
    return false;
}

void UnitTcpServer::Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        // The lambda below shares ownership, so a frame split over several readyRead signals keeps
        // its beginning between them.
        auto assembler = std::make_shared<FrameAssembler>(FrameAssembler::kPacketFirstCheck);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, assembler] {
            QByteArray bytes = socket->readAll();
            for (char c : bytes) {
                auto frame = assembler->Feed(static_cast<std::uint8_t>(c));
                if (!frame) continue;
                // Filtering comes before HandleFrame, so a dropped copy is neither executed nor
                // journaled a second time.
                if (twins_ && !twins_->Accept(TwinFilter::Path::Tcp, *frame)) continue;
                QByteArray answer;
                // A stream has no datagram boundaries, so the chunks of one answer are joined into
                // a single write.
                for (const auto& chunk : unit_.HandleFrame(*frame, FrameOrigin::Stream))
                    answer.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
                if (answer.isEmpty()) continue;
                // The delayed callback may run after the peer has disconnected and deleteLater has
                // destroyed the socket; the guarded pointer is null by then.
                QPointer<QTcpSocket> target(socket);
                AfterAnswerDelay(socket, unit_.AnswerTimers(), unit_.Faults().delayMs, [target, answer] {
                    if (target && target->state() == QAbstractSocket::ConnectedState) target->write(answer);
                });
            }
        });
    }
}

}  // namespace korvade
