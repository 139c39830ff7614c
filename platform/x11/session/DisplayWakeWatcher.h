#pragma once

#include <xcb/xcb.h>

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace spotlark {

// The X server's screen saver ending: the display unblanks, and it also ends when DPMS brings
// the monitor back, because the server activates the screen saver whenever DPMS turns the
// display off. Uses a connection of its own so that it needs nothing from Qt's platform.
class DisplayWakeWatcher final : public QObject {
    Q_OBJECT
public:
    // Connects to $DISPLAY; without an X server (or its MIT-SCREEN-SAVER extension) it says so
    // once in the log and never signals.
    explicit DisplayWakeWatcher(QObject* parent = nullptr);
    ~DisplayWakeWatcher() override;

signals:
    void displayWoke();

private:
    bool selectScreenSaverEvents(int screenNumber);
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint8_t notifyEventType_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace spotlark
