#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace korvade {

// Keeps the editor to one running copy per user: the first start holds a lock file and listens on
// a local socket, both in the user's own folder (InstanceFolder); a later start finds the lock
// held, asks the running copy over the socket to raise its window, and gives up.
// The folder of the lock and the socket, found from the user id alone: /run/user/UID when it is
// the user's own, else /tmp/korvade-UID, made for the user alone; empty when neither can be had
// (another user holds that name), and the temporary folder then serves.
QString InstanceFolder();

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // `name` tells the lock file and the socket apart (tests use their own names); `folder` is
    // where they live, InstanceFolder() when empty.
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the first copy (it then listens for raise requests). False when another
    // copy runs; that copy has been asked to raise its window.
    bool Acquire();

  signals:
    // In the first copy: a later start asks it to show itself.
    void RaiseRequested();

  private:
    QString socketName_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace korvade
