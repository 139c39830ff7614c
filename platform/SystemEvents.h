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
};

}  // namespace spotlark
