/*
 * Assembles the platform pieces for one kind of session. The X11 pieces are made independently of
 * each other. The Wayland ones all work through one bridge that belongs to the session kept in
 * `connection`, except the keymap, which the shortcut slot uses beside the bridge. Surfaces and
 * registrars are made on demand by factories; the Wayland factories point into the backend, so
 * they must not be called once it is gone.
 */
#include "app/SessionBackend.h"

#include <QDBusConnection>

#include "BuildSettings.h"
#include "platform/MotionMonitor.h"
#include "platform/OverlaySurface.h"
#include "platform/PointerSource.h"
#include "platform/SystemCursor.h"
#include "platform/WindowPlacer.h"
#include "platform/wayland/WaylandHotKeyRegistrar.h"
#include "platform/wayland/WaylandMotionMonitor.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "platform/wayland/WaylandPointerSource.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/wayland/WaylandSystemCursor.h"
#include "platform/wayland/WaylandWindowPlacer.h"
#include "platform/wayland/XkbKeymap.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PointerSource.h"
#include "platform/x11/X11SystemCursor.h"
#include "platform/x11/hotkey/X11HotKeyRegistrar.h"
#include "platform/x11/hotkey/X11KeyboardLayout.h"
#include "platform/x11/motion/X11MotionMonitor.h"

namespace spotlark {
namespace {

// Long enough for KWin to load an effect on a software renderer, short enough that a start
// without the plugin does not keep the tray icon waiting.
constexpr int kPluginWaitMs = 3000;

}  // namespace

// Defined here because deleting through the `unique_ptr` members needs the complete piece types,
// which the header only declares.
SessionBackend::~SessionBackend() = default;

// Leaves `connection`, `shortcutSlot` and `windowPlacer` null, so code that takes a backend has to
// allow for that.
std::unique_ptr<SessionBackend> makeX11Backend() {
    auto backend = std::make_unique<SessionBackend>();
    backend->pointer = std::make_unique<X11PointerSource>();
    backend->systemCursor = std::make_unique<X11SystemCursor>();
#ifndef SPOTLARK_ALWAYS_SAMPLING
    // Lets the pointer sampler sleep while the pointer rests.
    backend->motionMonitor = std::make_unique<X11MotionMonitor>();
#endif
    backend->keyboardLayout = std::make_unique<X11KeyboardLayout>();
    backend->makeRegistrar = [] { return std::make_unique<X11HotKeyRegistrar>(); };
    backend->makeSurface = [] { return std::make_shared<X11OverlaySurface>(); };
    backend->description = QStringLiteral("X11");
    return backend;
}

std::unique_ptr<SessionBackend> makeWaylandBackend(TrackingStatus& status) {
    auto backend = std::make_unique<SessionBackend>();
    auto session = std::make_unique<WaylandSession>(
        QDBusConnection::sessionBus(), QString::fromUtf8(build::kAppId),
        QString::fromUtf8(build::kGnomeExtensionUuid), status);
    // The bridge and the description are asked for only after this wait, which is bounded by the
    // timeout.
    session->start(kPluginWaitMs);
    CompositorBridge& bridge = session->bridge();
    backend->description = session->description();
    // Only the owning pointer moves; the session stays at its address, so `bridge` remains valid
    // for the pieces below.
    backend->connection = std::move(session);
    backend->pointer = std::make_unique<WaylandPointerSource>(bridge);
    backend->systemCursor = std::make_unique<WaylandSystemCursor>(bridge);
    backend->motionMonitor = std::make_unique<WaylandMotionMonitor>(bridge);
    auto keymap = std::make_unique<XkbKeymap>();
    auto slot = std::make_unique<WaylandShortcutSlot>(bridge, *keymap);
    // Captures the plain pointer because `std::function` needs a copyable callable. The pointer
    // stays good when `slot` is moved into the backend below, and every registrar made here gets
    // that same slot.
    backend->makeRegistrar = [slot = slot.get()] {
        return std::make_unique<WaylandHotKeyRegistrar>(*slot);
    };
    backend->keyboardLayout = std::move(keymap);
    backend->shortcutSlot = std::move(slot);
    // The capture refers to the bridge object, not to the local name, so it still holds after this
    // function has returned.
    backend->makeSurface = [&bridge] { return std::make_shared<WaylandOverlaySurface>(bridge); };
    backend->windowPlacer = std::make_unique<WaylandWindowPlacer>(bridge);
    return backend;
}

}  // namespace spotlark
