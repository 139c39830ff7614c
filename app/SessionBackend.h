#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "shortcut/GlobalShortcuts.h"

namespace spotlark {

class KeyboardLayout;
class MotionMonitor;
class OverlaySurface;
class PointerSource;
class SystemCursor;
class TrackingStatus;
class WindowPlacer;

// The platform pieces that differ between an X11 and a Wayland session. app/ makes one of
// them at start and hands its pieces to the engine and the windows, which never learn which.
struct SessionBackend {
    SessionBackend() = default;
    SessionBackend(const SessionBackend&) = delete;
    SessionBackend& operator=(const SessionBackend&) = delete;
    ~SessionBackend();

    // Whatever the pieces below work through; released last.
    std::unique_ptr<QObject> connection;
    std::unique_ptr<PointerSource> pointer;
    std::unique_ptr<SystemCursor> systemCursor;
    // None in the benchmark's always-sampling build.
    std::unique_ptr<MotionMonitor> motionMonitor;
    std::unique_ptr<KeyboardLayout> keyboardLayout;
    // Whatever the hot-key registrars share; released before the keyboard layout.
    std::unique_ptr<QObject> shortcutSlot;
    GlobalShortcuts::RegistrarFactory makeRegistrar;
    std::function<std::shared_ptr<OverlaySurface>()> makeSurface;
    // Where only the compositor can place Spotlark's windows; none where Spotlark places them.
    std::unique_ptr<WindowPlacer> windowPlacer;
    // What runs, in English, for the log.
    QString description;
};

std::unique_ptr<SessionBackend> makeX11Backend();
// Loads the compositor's plugin and waits briefly for it; `status` says why the pointer cannot
// be followed for as long as it is missing.
std::unique_ptr<SessionBackend> makeWaylandBackend(TrackingStatus& status);

}  // namespace spotlark
