#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace spotlark {
namespace {

constexpr QByteArrayView kRequest = "activate\n";
constexpr QByteArrayView kReply = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
// How long a launch waits for an instance that holds the lock but is still starting up.
constexpr int kClaimMs = 10000;
// A launch writes its request as soon as it is connected and leaves after the answer; more
// clients at once, or one that stays silent longer, are not a launch. Both bounds keep idle
// clients from using up the descriptors that later launches need.
constexpr int kMaxConnections = 8;
constexpr int kConnectionMs = 2000;
// Between attempts to listen again, so that a lack of descriptors does not become a busy loop.
constexpr int kRelistenMs = 1000;

// Why `path` is no place for the lock and the socket, or empty when it is: a real folder (not a
// link someone could point elsewhere), ours, and closed to everyone else, so that no other
// user can answer in our place or hold our lock.
QString folderProblem(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return QStringLiteral("%1 cannot be examined (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(status.st_mode)) return QStringLiteral("%1 is not a folder").arg(path);
    if (status.st_uid != ::geteuid()) return QStringLiteral("%1 belongs to another user").arg(path);
    if ((status.st_mode & 077) != 0) {
        return QStringLiteral("%1 is open to other users (mode %2, where 0700 is needed)")
            .arg(path)
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return {};
}

// The runtime directory; without one, never the shared temporary folder but a folder of ours
// in the user's cache, one per machine in case the home is shared between machines.
QString privateFolder(QString directory) {
    if (directory.isEmpty()) directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!directory.isEmpty() && QDir::isAbsolutePath(directory)) return directory;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || QDir::isRelativePath(cache)) cache = QDir::homePath() + "/.cache";
    const QString parent = cache + QStringLiteral("/spotlark");
    QDir().mkpath(parent);
    directory = parent + QStringLiteral("/runtime-") + QSysInfo::machineHostName();
    ::mkdir(QFile::encodeName(directory).constData(), 0700);
    return directory;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool isSameUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(QString directory, QObject* parent) : QObject(parent) {
    const QString folder = privateFolder(std::move(directory));
    folderProblem_ = folderProblem(folder);
    if (folderProblem_.isEmpty()) {
        folder_ = folder;
        socketPath_ = folder + QStringLiteral("/spotlark.socket");
        lock_.emplace(folder + QStringLiteral("/spotlark.lock"));
        // Stale only when its process is gone, never because it is old.
        lock_->setStaleLockTime(0);
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    relisten_.setSingleShot(true);
    relisten_.setInterval(kRelistenMs);
    connect(&relisten_, &QTimer::timeout, this, &SingleInstance::listen);
    connect(&socketWatcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        if (server_.isListening() && QFileInfo::exists(socketPath_)) return;
        std::fputs("Spotlark: its socket went away; listening again.\n", stderr);
        relisten_.start();
    });
}

SingleInstance::Role SingleInstance::claim() {
    if (!folder_) {
        std::fprintf(stderr,
                     "Spotlark cannot start: %s. It keeps its lock and socket in a folder that "
                     "only you can open.\n",
                     qPrintable(folderProblem_));
        return Role::failed;
    }
    const QDeadlineTimer deadline(kClaimMs);
    do {
        if (handOver()) return Role::handedOver;
        if (lock_->tryLock(0)) {
            listen();
            return Role::primary;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    std::fputs("Spotlark is already running but does not answer.\n", stderr);
    return Role::failed;
}

bool SingleInstance::handOver() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectMs)) return false;
    if (!isSameUser(socket.socketDescriptor())) {
        std::fprintf(stderr, "Spotlark: ignoring %s, which another user listens on.\n",
                     qPrintable(socketPath_));
        return false;
    }
    socket.write(kRequest.data(), kRequest.size());
    if (!socket.waitForBytesWritten(kConnectMs)) return false;
    // The one reply there is, within one deadline: more, or slower, is not Spotlark answering.
    QByteArray reply;
    const QDeadlineTimer deadline(kReplyMs);
    while (reply.size() < kReply.size() && !reply.endsWith('\n') &&
           socket.waitForReadyRead(int(deadline.remainingTime()))) {
        reply += socket.read(kReply.size() - reply.size());
    }
    return reply == kReply;
}

void SingleInstance::listen() {
    server_.close();
    // Whatever socket is there belongs to a dead instance: we hold the lock.
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_)) {
        std::fprintf(stderr, "Spotlark: cannot listen on %s (%s); trying again.\n",
                     qPrintable(socketPath_), qPrintable(server_.errorString()));
        relisten_.start();
        return;
    }
    // The watch is the old socket's, if any: a removed file stays watched while its inode
    // lives on, so the new socket needs a watch of its own.
    if (!socketWatcher_.files().isEmpty()) socketWatcher_.removePaths(socketWatcher_.files());
    socketWatcher_.addPath(socketPath_);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (connections_ >= kMaxConnections || !isSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++connections_;
        connect(socket, &QObject::destroyed, this, [this] { --connections_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        QTimer::singleShot(kConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

// One request per connection; anything else than the one request closes it unanswered.
void SingleInstance::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kRequest.size()) socket->abort();
        return;
    }
    const QByteArray request = socket->readLine(kRequest.size() + 1);
    if (request == kRequest) {
        socket->write(kReply.data(), kReply.size());
        socket->flush();
        emit activationRequested();
    }
    socket->disconnectFromServer();
}

}  // namespace spotlark
