#pragma once

#include <QObject>

namespace spotlark {

// Notifications from the session and the system, delivered on the main thread.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The session's lock state; false when it cannot be read.
    virtual bool isScreenLocked() const = 0;

signals:
    void willTerminate();
    void didWake();
    void screensDidWake();
    void screenUnlocked();
    void screensaverStopped();
    // The session is being locked, or the screen saver came on: whoever holds the keyboard
    // lets go, so that the locker can take it.
    void screenLocked();
    void screensaverStarted();
};

}  // namespace spotlark
