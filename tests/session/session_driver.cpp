// Prints every event of DesktopSystemEvents as a line on stdout, and "locked true|false" for
// each "locked?" line read on stdin; "quit" ends the event loop as the program's Quit does.
#include <QCoreApplication>
#include <iostream>
#include <string>

#include "platform/x11/session/DesktopSystemEvents.h"
#include "tests/support/StdinCommands.h"

using namespace spotlark;

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DesktopSystemEvents events;
    const auto report = [](const char* name) { return [name] { say(name); }; };
    QObject::connect(&events, &SystemEvents::willTerminate, report("willTerminate"));
    QObject::connect(&events, &SystemEvents::didWake, report("didWake"));
    QObject::connect(&events, &SystemEvents::screensDidWake, report("screensDidWake"));
    QObject::connect(&events, &SystemEvents::screenUnlocked, report("screenUnlocked"));
    QObject::connect(&events, &SystemEvents::screensaverStopped, report("screensaverStopped"));

    const spotlark::testing::StdinCommands commands([&](const std::string& line) {
        if (line == "quit") QCoreApplication::quit();
        if (line == "locked?") say(events.isScreenLocked() ? "locked true" : "locked false");
    });
    say("ready");
    return app.exec();
}
