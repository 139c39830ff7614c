#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace spotlark {

// One Spotlark per user: two would draw two overlays and fight over the hidden cursor. The
// running instance holds a lock file and listens on a local socket, both in the runtime
// directory; a later launch connects, asks it to open its panel and ends. A lock or socket
// left behind by a crash never blocks a start: the lock names its process, and a lock whose
// process is gone is taken over, the dead socket removed.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,     // this process runs Spotlark
        handedOver,  // the running instance opened its panel; this process ends
        failed,      // an instance holds the lock but never answered
    };

    // `directory` defaults to the user's runtime directory.
    explicit SingleInstance(QString directory = {}, QObject* parent = nullptr);

    Role claim();

signals:
    // Another launch asked this, the running instance, to show itself.
    void activationRequested();

private:
    bool handOver();
    void listen();
    void answer(QLocalSocket* socket);

    QString socketPath_;
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace spotlark
