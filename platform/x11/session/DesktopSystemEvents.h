#pragma once

#include <QDBusConnection>

#include "platform/SystemEvents.h"
#include "platform/x11/session/DisplayWakeWatcher.h"
#include "platform/x11/session/LogindWatcher.h"

namespace spotlark {

// The session's events on a Linux desktop: logind for resume and the lock, the freedesktop
// screen saver service for its start and end, the X screen saver for the display waking.
// Whatever is missing stays silent (and the screen counts as unlocked); nothing here blocks on
// the bus.
class DesktopSystemEvents final : public SystemEvents {
    Q_OBJECT
public:
    // The buses of the environment (DBUS_SYSTEM_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS) and
    // $DISPLAY. Needs a QCoreApplication.
    explicit DesktopSystemEvents(QObject* parent = nullptr);
    DesktopSystemEvents(QDBusConnection systemBus, QDBusConnection sessionBus,
                        QObject* parent = nullptr);

    bool isScreenLocked() const override;

private slots:
    void handleScreenSaverActiveChanged(bool isActive);

private:
    void watchScreenSaverService(QDBusConnection sessionBus);

    LogindWatcher logind_;
    DisplayWakeWatcher display_;
};

}  // namespace spotlark
