#include "ui/app/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace korvade {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr int kSocketWaitMs = 2000;

// A folder only this user can enter: a folder (not a link) that the user owns and no one else
// may read or write.
bool OwnPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

QString InstanceFolder() {
    // Not the environment's XDG_RUNTIME_DIR or TMPDIR: a second start with other values of them
    // must still find the first.
    const QByteArray runtime = QByteArray("/run/user/") + QByteArray::number(::getuid());
    if (OwnPrivateFolder(runtime)) return QString::fromLocal8Bit(runtime);
    const QByteArray own = QByteArray("/tmp/korvade-") + QByteArray::number(::getuid());
    ::mkdir(own.constData(), 0700);  // fails harmlessly when it is there
    if (OwnPrivateFolder(own)) return QString::fromLocal8Bit(own);
    return {};
}

namespace {

QString LockFolder(const QString& folder) {
    if (!folder.isEmpty()) return folder;
    const QString own = InstanceFolder();
    return own.isEmpty() ? QDir::tempPath() : own;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : socketName_(QDir(LockFolder(folder)).filePath(QStringLiteral("%1-%2.socket").arg(name).arg(::getuid()))),
      lock_(QDir(LockFolder(folder)).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(::getuid()))) {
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
