#include "ui/app/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace korvade {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr int kSocketWaitMs = 2000;

QString LockFolder(const QString& folder) {
    if (!folder.isEmpty()) return folder;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : socketName_(QStringLiteral("%1-%2").arg(name).arg(::getuid())),
      lock_(QDir(LockFolder(folder)).filePath(socketName_ + QStringLiteral(".lock"))) {
    lock_.setStaleLockTime(0);  // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::Acquire() {
    if (!lock_.tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(socketName_);
        if (socket.waitForConnected(kSocketWaitMs)) {
            socket.write(kRaiseRequest);
            socket.waitForBytesWritten(kSocketWaitMs);
            socket.disconnectFromServer();
        }
        return false;
    }
    QLocalServer::removeServer(socketName_);  // left behind by a copy that crashed
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                if (client->readAll().contains("raise")) emit RaiseRequested();
                client->disconnectFromServer();
            });
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    server_->listen(socketName_);
    return true;
}

}  // namespace korvade
