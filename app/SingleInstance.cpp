#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace spotlark {
namespace {

constexpr QByteArrayView kRequest = "activate\n";
constexpr QByteArrayView kReply = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
// How long a launch waits for an instance that holds the lock but is still starting up.
constexpr int kClaimMs = 10000;

QString runtimeDirectory(QString directory) {
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty()) directory = QDir::tempPath();
    return directory;
}

}  // namespace

SingleInstance::SingleInstance(QString directory, QObject* parent)
    : QObject(parent),
      socketPath_(runtimeDirectory(directory) + QStringLiteral("/spotlark.socket")),
      lock_(runtimeDirectory(directory) + QStringLiteral("/spotlark.lock")) {
    // Stale only when its process is gone, never because it is old.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

SingleInstance::Role SingleInstance::claim() {
    const QDeadlineTimer deadline(kClaimMs);
    do {
        if (handOver()) return Role::handedOver;
        if (lock_.tryLock(0)) {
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
    socket.write(kRequest.data(), kRequest.size());
    if (!socket.waitForBytesWritten(kConnectMs)) return false;
    QByteArray reply;
    while (!reply.endsWith('\n') && socket.waitForReadyRead(kReplyMs)) reply += socket.readAll();
    return reply == kReply;
}

void SingleInstance::listen() {
    // Whatever socket is there belongs to a dead instance: we hold the lock.
    QLocalServer::removeServer(socketPath_);
    if (server_.listen(socketPath_)) return;
    std::fprintf(stderr, "Spotlark: cannot listen on %s (%s); a later launch cannot reach it.\n",
                 qPrintable(socketPath_), qPrintable(server_.errorString()));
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
