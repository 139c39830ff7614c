/*
 * Chooses the backend from environment variables, sets Qt's platform to suit it and explains on
 * standard error what will not work. `prepare` and `reportIfNoDisplay` have to run before the GUI
 * application is constructed, since that is when Qt reads its platform variable and opens the
 * display. `reportIfWrongPlatform` needs that application to exist, as it asks which platform was
 * really loaded. Calling `fromEnvironment` again after `prepare` gives the same kind, because the
 * values written there lead back to it.
 */
#include "app/SessionChoice.h"

#include <QGuiApplication>
#include <cstdio>

namespace spotlark {
namespace {

// Either variable is enough. An empty WAYLAND_DISPLAY counts as unset, and the session type must
// match exactly.
bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Spotlark has plugins for these; XDG_CURRENT_DESKTOP lists names, as in "ubuntu:GNOME".
// Unset, as in a bare compositor a test starts, the bus tells later.
bool hasSpotlarkPlugin() {
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (desktops.isEmpty()) return true;
    // Whole names are compared: "ubuntu:GNOME" matches at its second name, while "sway" matches
    // nothing and gives false.
    for (const QString& name : desktops.split(u':', Qt::SkipEmptyParts)) {
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

SessionBackendKind SessionChoice::fromEnvironment() {
    if (!isWaylandSession()) return SessionBackendKind::x11;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the start of the value counts, so "wayland;xcb" gives `wayland` and "xcb;wayland" gives
    // `xwayland`. Another value, such as "offscreen", leaves the decision to the desktop's name.
    // Outside a Wayland session the variable is not consulted at all.
    if (platform.startsWith("xcb")) return SessionBackendKind::xwayland;
    if (platform.startsWith("wayland")) return SessionBackendKind::wayland;
    return hasSpotlarkPlugin() ? SessionBackendKind::wayland : SessionBackendKind::xwayland;
}

void SessionChoice::prepare(SessionBackendKind kind) {
    // Read before anything is written, so that a value set by the user is never replaced.
    const bool chosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    switch (kind) {
        case SessionBackendKind::x11:
            return;
        case SessionBackendKind::wayland:
            // XWayland serves where the Wayland display cannot be reached; the plugin draws the
            // overlay all the same.
            if (!chosen) qputenv("QT_QPA_PLATFORM", "wayland;xcb");
            return;
        case SessionBackendKind::xwayland:
            if (!chosen) qputenv("QT_QPA_PLATFORM", "xcb");
            std::fputs(
                "Spotlark: this Wayland desktop has no Spotlark plugin; Spotlark runs through "
                "XWayland and can follow the pointer only over X11 windows. KDE Plasma and "
                "GNOME are supported on Wayland; elsewhere, use an X11 session.\n",
                stderr);
            return;
    }
}

bool SessionChoice::reportIfNoDisplay(SessionBackendKind kind) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // DISPLAY matters only when the platform is unset or exactly "xcb"; "offscreen", for example,
    // passes without it. With neither variable set, the `x11` kind falls through to the message.
    if (kind == SessionBackendKind::wayland || (!platform.isEmpty() && platform != "xcb") ||
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return true;
    }
    std::fputs(
        "Spotlark: there is no X11 display to run on (DISPLAY is not set). Start Spotlark in an "
        "X11 session.\n",
        stderr);
    return false;
}

bool SessionChoice::reportIfWrongPlatform(SessionBackendKind kind) {
    const QString platform = QGuiApplication::platformName();
    // The `wayland` kind passes on any platform, since `prepare` itself offers "xcb" as its second
    // choice.
    if (kind == SessionBackendKind::wayland || platform == QLatin1String("xcb")) return true;
    std::fprintf(stderr,
                 "Spotlark: pointer tracking needs an X11 session, but Qt runs on \"%s\". Start "
                 "Spotlark in an X11 session (or with QT_QPA_PLATFORM=xcb under XWayland).\n",
                 qPrintable(platform));
    return false;
}

QString SessionChoice::describe(SessionBackendKind kind) {
    switch (kind) {
        case SessionBackendKind::x11:
            return tr("Session backend: X11.");
        case SessionBackendKind::wayland:
            return tr(
                "Session backend: Wayland, through Spotlark's plugin in the compositor "
                "(KWin or GNOME Shell).");
        case SessionBackendKind::xwayland:
            return tr("Session backend: XWayland (the pointer is seen only over X11 windows).");
    }
    // Reached only by a value outside the enumeration. Having no default label lets a compiler
    // warn when a new kind is not handled above.
    return {};
}

}  // namespace spotlark
