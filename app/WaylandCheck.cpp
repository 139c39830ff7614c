/*
 * Steers Qt towards X11 and reports on stderr when that cannot work. The first two functions read
 * and set environment variables and belong before the application object, which picks its platform
 * from them. The last asks Qt which platform it got, so it belongs after.
 */
#include "app/WaylandCheck.h"

#include <QGuiApplication>
#include <cstdio>

namespace spotlark {

void preferX11UnderWayland() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    std::fputs(
        "Spotlark: this is a Wayland session; Spotlark runs through XWayland and can follow the "
        "pointer only over X11 windows. Pointer tracking needs an X11 session.\n",
        stderr);
}

bool reportIfNoDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // With QT_QPA_PLATFORM=offscreen and no DISPLAY this passes, and reportIfNotX11() decides
    // later; with xcb or nothing chosen, an empty DISPLAY is reported here.
    if ((!platform.isEmpty() && platform != "xcb") || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return true;
    }
    std::fputs(
        "Spotlark: there is no X11 display to run on (DISPLAY is not set). Start Spotlark in an "
        "X11 session.\n",
        stderr);
    return false;
}

bool reportIfNotX11() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return true;
    std::fprintf(stderr,
                 "Spotlark: pointer tracking needs an X11 session, but Qt runs on \"%s\". Start "
                 "Spotlark in an X11 session (or with QT_QPA_PLATFORM=xcb under XWayland).\n",
                 qPrintable(QGuiApplication::platformName()));
    return false;
}

}  // namespace spotlark
