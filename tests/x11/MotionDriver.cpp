// Runs the real X11 motion monitor as a sleeping sampler watches (with no periodic sample that
// could stand in for device motion) and prints one line for each report of device motion,
// with the pointer's root position read right after it: "motion X Y".
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/XcbConnection.h"
#include "platform/x11/motion/X11MotionMonitor.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    spotlark::X11MotionMonitor monitor;
    if (!monitor.isAvailable()) {
        std::puts("unavailable");
        return 1;
    }
    spotlark::XcbConnection pointer;
    QObject::connect(&monitor, &spotlark::X11MotionMonitor::rawMotion, [&pointer] {
        xcb_connection_t* c = pointer.get();
        auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, pointer.root()), nullptr);
        if (!reply) return;
        std::printf("motion %d %d\n", reply->root_x, reply->root_y);
        std::fflush(stdout);
        std::free(reply);
    });
    monitor.startWatching(3600.0);
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
