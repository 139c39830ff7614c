// Runs Spotlark's Wayland platform pieces on the session bus for a test script. It first says
// "screen X Y W H", the primary screen's rectangle, then "ready". Commands on stdin, one per
// line; what the pieces report comes out on stdout, a line each:
//   start                    load the plugin, wait for it: "connected true|false"
//   position                 "position X Y" from the pointer source
//   watch | unwatch          the motion monitor; it reports "rawMotion" and "sampled X Y"
//   hide | show              the system cursor; the restored handler says "restored"
//   register KEYCODE MODS    "registered true|false"; a press says "pressed"
//   probe KEYCODE MODS       a second registrar tries the combination and lets it go
//   unregister
//   pictures N SIZE          N frames of SIZE x SIZE pixels for the overlay
//   overlay VISIBLE FOLLOWS X Y W H OPACITY
//   follow | unfollow        the overlay surface keeps its overlay on the pointer, or stops
//   since                    "since SECONDS" since the motion it followed last, or "since none";
//                            while following, each report says "followed SECONDS" the same way
//   status                   "status TEXT", the problem the user is shown ("status " if none)
//   quit
#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/TrackingStatus.h"
#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/WaylandHotKeyRegistrar.h"
#include "platform/wayland/WaylandMotionMonitor.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "platform/wayland/WaylandPointerSource.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/wayland/WaylandSystemCursor.h"
#include "platform/wayland/XkbKeymap.h"
#include "tests/support/StdinCommands.h"

using namespace spotlark;

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Commands written together must all be seen: cin then buffers them itself, where the
    // command loop looks, rather than stdio, where it does not.
    std::ios::sync_with_stdio(false);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    TrackingStatus status;
    WaylandSession session(QDBusConnection::sessionBus(),
                           QStringLiteral("example.spotlark.Spotlark"),
                           QStringLiteral("spotlark@spotlark.example"), status);
    CompositorBridge& bridge = session.bridge();
    WaylandPointerSource pointer(bridge);
    WaylandMotionMonitor monitor(bridge);
    WaylandSystemCursor cursor(bridge);
    WaylandOverlaySurface surface(bridge);
    QObject::connect(&bridge, &CompositorBridge::pointerMoved, [&surface] {
        if (const std::optional<Duration> since = surface.sinceFollowedMotion()) {
            say("followed " + number(*since));
        }
    });
    XkbKeymap keymap;
    WaylandShortcutSlot slot(bridge, keymap);
    WaylandHotKeyRegistrar registrar(slot);

    QObject::connect(&monitor, &MotionMonitor::rawMotion, [] { say("rawMotion"); });
    QObject::connect(&monitor, &MotionMonitor::pointerSampled,
                     [](QPointF p) { say("sampled " + number(p.x()) + " " + number(p.y())); });
    cursor.setRestoredHandler([] { say("restored"); });
    QObject::connect(&registrar, &HotKeyRegistrar::pressed, [] { say("pressed"); });
    QObject::connect(&bridge, &CompositorBridge::connectedChanged,
                     [](bool connected) { say(connected ? "connected true" : "connected false"); });

    const spotlark::testing::StdinCommands commands([&](const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "quit") {
            QCoreApplication::quit();
        } else if (command == "start") {
            say(session.start(5000) ? "started true" : "started false");
        } else if (command == "position") {
            const QPointF p = pointer.position();
            say("position " + number(p.x()) + " " + number(p.y()));
        } else if (command == "watch") {
            monitor.startWatching(0.25);
        } else if (command == "unwatch") {
            monitor.stopWatching();
        } else if (command == "hide") {
            cursor.hide();
        } else if (command == "show") {
            cursor.show();
        } else if (command == "register" || command == "probe") {
            KeyCombination combination;
            words >> combination.keyCode >> combination.modifiers;
            if (command == "probe") {
                WaylandHotKeyRegistrar probe(slot);
                const bool taken = probe.registerCombination(combination);
                probe.unregisterCombination();
                say(taken ? "probed true" : "probed false");
            } else {
                say(registrar.registerCombination(combination) ? "registered true"
                                                               : "registered false");
            }
        } else if (command == "unregister") {
            registrar.unregisterCombination();
        } else if (command == "pictures") {
            int count = 0;
            int size = 0;
            words >> count >> size;
            CompositorBridge::Pictures pictures;
            for (int i = 0; i < count; ++i) {
                QImage frame(size, size, QImage::Format_ARGB32_Premultiplied);
                frame.fill(QColor(255, 0, 0, 255 - i));
                pictures.frames.push_back(frame);
            }
            pictures.scale = 1.0;
            pictures.period = count > 1 ? 1.0 / 30.0 : 0.0;
            bridge.setPictures(std::move(pictures));
        } else if (command == "overlay") {
            int visible = 0;
            int follows = 0;
            double x = 0, y = 0, w = 0, h = 0, opacity = 0;
            words >> visible >> follows >> x >> y >> w >> h >> opacity;
            bridge.setOverlay({visible != 0, follows != 0, {x, y}, {w, h}, opacity});
        } else if (command == "follow") {
            surface.setFollowsPointer(QPointF(0, 0));
        } else if (command == "unfollow") {
            surface.setFollowsPointer(std::nullopt);
        } else if (command == "hold") {
            const bool held = surface.holdSampling(
                [](Duration since) { say("handed back " + number(since)); });
            say(held ? "held true" : "held false");
        } else if (command == "frame") {
            const QRectF frame = surface.frame();
            say("frame " + number(frame.x()) + " " + number(frame.y()));
        } else if (command == "since") {
            const std::optional<Duration> since = surface.sinceFollowedMotion();
            say(since ? "since " + number(*since) : "since none");
        } else if (command == "status") {
            say("status " + status.problem().toStdString());
        }
    });
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    say("screen " + number(primary.x()) + " " + number(primary.y()) + " " +
        number(primary.width()) + " " + number(primary.height()));
    say("ready");
    return app.exec();
}
