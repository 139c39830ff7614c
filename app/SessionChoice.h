#pragma once

#include <QCoreApplication>
#include <QString>

namespace spotlark {

// Which of Spotlark's platforms runs, chosen from the session before Qt starts.
enum class SessionBackendKind {
    // The X server gives the pointer, hides the cursor and holds the overlay window.
    x11,
    // A Wayland session of KDE Plasma or GNOME: Spotlark is a Wayland client, and the
    // compositor's Spotlark plugin reports the pointer, hides the cursor and draws the overlay.
    wayland,
    // Another Wayland desktop, or XWayland asked for by hand: an X11 client that sees the
    // pointer only over X11 windows.
    xwayland,
};

class SessionChoice final {
    Q_DECLARE_TR_FUNCTIONS(spotlark::SessionChoice)

public:
    // From WAYLAND_DISPLAY, XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP and a QT_QPA_PLATFORM the
    // user set. Reads the environment only.
    static SessionBackendKind fromEnvironment();

    // Asks Qt for the platform the backend needs, unless the user chose one; says once what
    // an XWayland run cannot do.
    static void prepare(SessionBackendKind kind);

    // Says plainly when Qt would look for an X11 display and none is set (run over SSH, from
    // a text console), where Qt itself would abort. Returns false then.
    static bool reportIfNoDisplay(SessionBackendKind kind);
    // Says plainly when Qt did not start on the platform the backend needs. Returns false then.
    static bool reportIfWrongPlatform(SessionBackendKind kind);

    // One line for --help and the log, in the user's language.
    static QString describe(SessionBackendKind kind);
};

}  // namespace spotlark
