#pragma once

#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QTimer>
#include <optional>

namespace spotlark {

// One Spotlark per user: two would draw two overlays and fight over the hidden cursor. The
// running instance holds a lock file and listens on a local socket, both in a folder only this
// user can enter (the runtime directory, or a folder of ours in the user's cache when there is
// none); a later launch connects, asks it to open its panel and ends. A lock or socket left
// behind by a crash never blocks a start: the lock names its process, and a lock whose process
// is gone is taken over, the dead socket removed.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,     // this process runs Spotlark
        handedOver,  // the running instance opened its panel; this process ends
        failed,      // an instance holds the lock but never answered, or no private folder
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
    void accept();
    void answer(QLocalSocket* socket);

    // Empty when no private folder could be had; `folderProblem_` then says why.
    std::optional<QString> folder_;
    QString folderProblem_;
    QString socketPath_;
    std::optional<QLockFile> lock_;
    // Declared before the server, whose sockets count themselves out when it deletes them.
    int connections_ = 0;
    QLocalServer server_;
    // Qt closes the server and removes its socket when accepting fails (out of descriptors),
    // and a user's clean-up may remove the socket: either way later launches could no longer
    // reach us, so the socket is watched and the server started again.
    QFileSystemWatcher socketWatcher_;
    QTimer relisten_;
};

}  // namespace spotlark
