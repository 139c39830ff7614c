#pragma once

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <memory>
#include <optional>

#include "platform/HotKeyRegistrar.h"

namespace spotlark {

// Grabs one key combination on the root window through a connection of its own, so that
// detectable auto-repeat can be switched on for it without touching Qt's connection, and a
// refused grab (another client holds the combination) shows up as an error on our requests
// only. Presses arrive through the event loop of the thread that made it (the main thread).
class X11HotKeyRegistrar final : public HotKeyRegistrar {
    Q_OBJECT
public:
    // Connects to $DISPLAY. Without an X server every registration is refused.
    explicit X11HotKeyRegistrar(QObject* parent = nullptr);
    ~X11HotKeyRegistrar() override;

    bool registerCombination(const KeyCombination& combination) override;
    void unregisterCombination() override;

private:
    void enableDetectableAutoRepeat();
    std::uint16_t numLockMask() const;
    void ungrab(const KeyCombination& combination, std::uint16_t numLock);
    void readEvents();
    void handleKey(const xcb_key_press_event_t& event, bool isPress);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<KeyCombination> grabbed_;
    std::uint16_t grabbedNumLock_ = 0;
    bool isDetectableAutoRepeat_ = false;
    bool isKeyDown_ = false;
    xcb_timestamp_t lastReleaseTime_ = XCB_CURRENT_TIME;
};

}  // namespace spotlark
