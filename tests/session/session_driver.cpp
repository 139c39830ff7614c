// Prints every event of DesktopSystemEvents as a line on stdout, and "locked true|false" for
// each "locked?" line read on stdin; "quit" ends the event loop as the program's Quit does.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <iostream>
#include <string>

#include "platform/x11/session/DesktopSystemEvents.h"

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

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        do {
            std::string line;
            if (!std::getline(std::cin, line) || line == "quit") {
                QCoreApplication::quit();
                return;
            }
            if (line == "locked?") say(events.isScreenLocked() ? "locked true" : "locked false");
        } while (std::cin.rdbuf()->in_avail() > 0);
    });
    say("ready");
    return app.exec();
}
