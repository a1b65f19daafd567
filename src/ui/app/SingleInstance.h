#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace korvade {

// Keeps the editor to one running copy per user: the first start holds a lock file in the user's
// runtime (or temporary) folder and listens on a local socket; a later start finds the lock held,
// asks the running copy over the socket to raise its window, and gives up.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // `name` tells the lock file and the socket apart (tests use their own names); `folder` is
    // where the lock file lives, the user's runtime or temporary folder when empty.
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
