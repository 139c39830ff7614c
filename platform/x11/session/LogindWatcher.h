#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace spotlark {

// logind on the system bus: resume from sleep, and our own session's lock state. Every call
// is asynchronous; the lock state is cached so that asking for it never waits on the bus.
class LogindWatcher final : public QObject {
    Q_OBJECT
public:
    explicit LogindWatcher(QDBusConnection systemBus, QObject* parent = nullptr);

    // False until the session's LockedHint has been read, and whenever it cannot be.
    bool isLocked() const { return isLocked_; }

signals:
    void resumed();
    // The session's Unlock signal, or its LockedHint turning false.
    void unlocked();
    // The session's Lock signal (a request to its locker), or its LockedHint turning true.
    void locked();

private slots:
    void handlePrepareForSleep(bool isGoingToSleep);
    void handleUnlock();
    void handleLock();
    void handlePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                 const QStringList& invalidated);

private:
    void findSession();
    void watchSession(const QString& path);
    void readLockedHint();
    void applyLockedHint(bool isLocked);
    void reportUnavailable(const QString& reason);

    QDBusConnection bus_;
    QString sessionPath_;
    bool isLocked_ = false;
    bool hasReportedUnavailable_ = false;
};

}  // namespace spotlark
