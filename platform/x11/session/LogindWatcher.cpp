/*
 * Follows logind over D-Bus and turns what it hears into resumed, locked and unlocked. Setup is a
 * chain of asynchronous steps: find the session's object path, subscribe to its signals, then read
 * LockedHint, each reply starting the next step. Only the hint moves the cached lock state; the
 * session's Lock and Unlock signals are passed on without touching it. One unlock can therefore
 * reach listeners twice, once from the signal and once from the hint.
 */
#include "platform/x11/session/LogindWatcher.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/x11/session/SessionLog.h"

namespace spotlark {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLockedHint = QStringLiteral("LockedHint");

}  // namespace

LogindWatcher::LogindWatcher(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), bus_(std::move(systemBus)) {
    if (!bus_.isConnected()) {
        reportUnavailable(bus_.lastError().message());
        return;
    }
    // Sleep is announced by the manager, not by a session, so this needs no session path and comes
    // before the lookup.
    bus_.connect(kService, kManagerPath, kManagerInterface, QStringLiteral("PrepareForSleep"), this,
                 SLOT(handlePrepareForSleep(bool)));
    findSession();
}

void LogindWatcher::findSession() {
    // As logind's own clients do: the session the login manager told us, else the one our
    // process belongs to.
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call;
    if (!sessionId.isEmpty()) {
        call = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                              QStringLiteral("GetSession"));
        call << sessionId;
    } else {
        call = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                              QStringLiteral("GetSessionByPID"));
        // The method takes an unsigned 32-bit argument, and D-Bus matches types exactly; a plain
        // pid_t would be sent as a signed one.
        call << static_cast<quint32>(::getpid());
    }
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            reportUnavailable(reply.error().message());
            return;
        }
        watchSession(reply.value().path());
    });
}

void LogindWatcher::watchSession(const QString& path) {
    // Kept because a later PropertiesChanged may call for another read of the hint.
    sessionPath_ = path;
    // Subscribe before reading, so that no change between the two is lost; the bus delivers
    // the reply and the signals in the order logind sent them.
    bus_.connect(kService, path, kSessionInterface, QStringLiteral("Unlock"), this,
                 SLOT(handleUnlock()));
    bus_.connect(kService, path, kSessionInterface, QStringLiteral("Lock"), this,
                 SLOT(handleLock()));
    bus_.connect(kService, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(handlePropertiesChanged(QString, QVariantMap, QStringList)));
    readLockedHint();
}

void LogindWatcher::readLockedHint() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, sessionPath_, kPropertiesInterface,
                                                       QStringLiteral("Get"));
    call << kSessionInterface << kLockedHint;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            // An unreadable lock state counts as unlocked.
            qCDebug(lcSession) << "LockedHint unreadable:" << reply.error().message();
            // Going through applyLockedHint matters when a later read fails: if the cache said
            // locked, listeners still get unlocked.
            applyLockedHint(false);
            return;
        }
        // Get wraps the property in a D-Bus variant, so it is unpacked before the conversion to
        // bool.
        applyLockedHint(reply.value().variant().toBool());
    });
}

// Emits on a change only: false then true gives one locked, a second true gives nothing. The cache
// is set first, so a slot that asks isLocked() sees the new state. As it starts out false, a
// session already locked at the first read emits locked too.
void LogindWatcher::applyLockedHint(bool isLocked) {
    const bool wasLocked = isLocked_;
    isLocked_ = isLocked;
    if (wasLocked && !isLocked) emit unlocked();
    if (!wasLocked && isLocked) emit locked();
}

// logind sends this signal twice, with true before the sleep and false after it; only the second
// is a resume.
void LogindWatcher::handlePrepareForSleep(bool isGoingToSleep) {
    if (!isGoingToSleep) emit resumed();
}

void LogindWatcher::handleUnlock() {
    emit unlocked();
}

void LogindWatcher::handleLock() {
    emit locked();
}

void LogindWatcher::handlePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated) {
    // The signal covers all interfaces of the session's object, and its first argument names the
    // one that changed.
    if (interface != kSessionInterface) return;
    const auto value = changed.constFind(kLockedHint);
    if (value != changed.constEnd()) {
        // A property listed as invalidated comes without its value, so it has to be read anew.
        // Changes to other properties match neither branch.
        applyLockedHint(value->toBool());
    } else if (invalidated.contains(kLockedHint)) {
        readLockedHint();
    }
}

void LogindWatcher::reportUnavailable(const QString& reason) {
    // Set without a signal: both callers run before any hint has been read, so no listener has
    // been told of a lock.
    isLocked_ = false;
    if (hasReportedUnavailable_) return;
    hasReportedUnavailable_ = true;
    qCInfo(lcSession).noquote()
        << "logind is not available (" + reason +
               "); wake and unlock go unnoticed and the screen counts as unlocked";
}

}  // namespace spotlark
