/*
 * Sends notifications as asynchronous D-Bus calls and matches the server's later signals to them
 * by id. notify() stores the click callback and sends the call; the reply supplies id_, which both
 * signal handlers compare with, because the signals may concern other programs' notifications. A
 * generation number, captured with each call, ties a reply to the notification it belongs to.
 */
#include "updater/ui/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "updater/UpdaterLogging.h"

namespace spotlark {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DesktopNotifier::DesktopNotifier(QString appName, QString iconName, QString desktopEntry,
                                 QObject* parent)
    : QObject(parent),
      appName_(std::move(appName)),
      iconName_(std::move(iconName)),
      desktopEntry_(std::move(desktopEntry)) {
    // These connections are matched by signature text at run time, so renaming a slot or changing
    // its parameters breaks them without a compile error.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(handleActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(handleNotificationClosed(uint, uint)));
}

void DesktopNotifier::notify(const QString& summary, const QString& body,
                             const QString& actionLabel, std::function<void()> activated,
                             std::function<void()> undelivered) {
    activated_ = std::move(activated);
    const quint64 generation = ++generation_;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The uchar makes the urgency travel as a D-Bus byte, the type the notification specification
    // gives it; an int would be sent as another type.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry_},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    // Replacing our previous notification keeps at most one of ours on screen.
    call << appName_ << id_ << iconName_ << summary << body
         << QStringList{kDefaultAction, actionLabel} << hints << -1;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation, undelivered = std::move(undelivered)](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            // If a second notify() came before this reply, generation is 1 and generation_ is 2:
            // neither the id nor the undelivered callback of the first is used.
            if (generation != generation_) return;
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isError()) {
                qCWarning(lcUpdater, "No desktop notification: %s",
                          qUtf8Printable(reply.error().message()));
                activated_ = nullptr;
                if (undelivered) undelivered();
                return;
            }
            id_ = reply.value();
        });
}

void DesktopNotifier::handleActionInvoked(uint id, const QString& actionKey) {
    // An id_ of 0 means that no notification of ours is known to be on screen.
    if (id != id_ || id_ == 0 || actionKey != kDefaultAction) return;
    // The member is emptied before the call, so a repeated signal does nothing and the callback
    // may itself call notify().
    if (const auto activated = std::exchange(activated_, nullptr)) activated();
}

void DesktopNotifier::handleNotificationClosed(uint id, uint) {
    if (id != id_) return;
    // With the id back at 0, the next notify() asks for a new notification instead of replacing a
    // closed one.
    id_ = 0;
    activated_ = nullptr;
}

}  // namespace spotlark
