/*
 * Passes the application's quit and the session's events on as the signals of SystemEvents. The
 * logind and display watchers are chained signal to signal, while the screen saver's D-Bus signal
 * goes through a slot that splits it by its flag. The lock state is not kept here but read from
 * the logind watcher's cache. Without a session bus only the screen saver signals are lost.
 */
#include "platform/x11/session/DesktopSystemEvents.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/x11/session/SessionLog.h"

namespace spotlark {
namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

DesktopSystemEvents::DesktopSystemEvents(QObject* parent)
    : DesktopSystemEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent) {}

DesktopSystemEvents::DesktopSystemEvents(QDBusConnection systemBus, QDBusConnection sessionBus,
                                         QObject* parent)
    : SystemEvents(parent), logind_(std::move(systemBus)) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &SystemEvents::willTerminate);
    // logind_ may already have sent its first calls, but their replies come through the event
    // loop, so connecting this late misses no signal.
    connect(&logind_, &LogindWatcher::resumed, this, &SystemEvents::didWake);
    connect(&logind_, &LogindWatcher::unlocked, this, &SystemEvents::screenUnlocked);
    connect(&logind_, &LogindWatcher::locked, this, &SystemEvents::screenLocked);
    connect(&display_, &DisplayWakeWatcher::displayWoke, this, &SystemEvents::screensDidWake);
    watchScreenSaverService(std::move(sessionBus));
}

bool DesktopSystemEvents::isScreenLocked() const {
    return logind_.isLocked();
}

// Looked up at run time from the SLOT string, so a change to the name or the bool parameter
// compiles but breaks the subscription.
void DesktopSystemEvents::handleScreenSaverActiveChanged(bool isActive) {
    if (isActive) {
        emit screensaverStarted();
    } else {
        emit screensaverStopped();
    }
}

void DesktopSystemEvents::watchScreenSaverService(QDBusConnection sessionBus) {
    if (!sessionBus.isConnected()) {
        qCInfo(lcSession).noquote() << "No session bus (" + sessionBus.lastError().message() +
                                           "); the screen saver's end goes unnoticed";
        return;
    }
    // Subscribing by name follows the service if it starts later.
    sessionBus.connect(kScreenSaverService, QStringLiteral("/org/freedesktop/ScreenSaver"),
                       kScreenSaverService, QStringLiteral("ActiveChanged"), this,
                       SLOT(handleScreenSaverActiveChanged(bool)));
    // This asks the bus itself, so it does not start the service. The answer only decides whether
    // to log; the subscription above stands either way.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << kScreenSaverService;
    auto* watcher = new QDBusPendingCallWatcher(sessionBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        if (reply.isError() || !reply.value()) {
            qCInfo(lcSession) << "No screen saver service on the session bus for now";
        }
    });
}

}  // namespace spotlark
