// Runs the global shortcut the way the program does (preferences file, GlobalShortcuts, the
// X11 registrar) and reports on stdout: "pressed" per press, "registered true|false" after
// each command read from stdin ("set KEYCODE MODIFIERS", "clear", "quit").
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/JsonPreferencesStore.h"
#include "platform/x11/hotkey/X11HotKeyRegistrar.h"
#include "shortcut/GlobalShortcuts.h"
#include "tests/support/StdinCommands.h"

using namespace spotlark;

namespace {

// Ends every report with std::endl because the reader is usually a pipe: without the flush the
// text would wait in the buffer.
void say(const char* line) {
    std::cout << line << std::endl;
}

void runCommand(const std::string& line, GlobalShortcuts& shortcuts) {
    unsigned long keyCode = 0;
    unsigned long modifiers = 0;
    // Both numbers must parse: "set 38" converts only one, so the shortcut stays as it is and only
    // the state is reported.
    if (std::sscanf(line.c_str(), "set %lu %lu", &keyCode, &modifiers) == 2) {
        shortcuts.setShortcut(kShowCursorShortcutName,
                              ShortcutValue{static_cast<std::uint32_t>(keyCode),
                                            static_cast<std::uint32_t>(modifiers)});
    } else if (line == "clear") {
        shortcuts.clearShortcut(kShowCursorShortcutName);
    } else if (line == "quit") {
        // Returns without a "registered" line, since quitting changes no shortcut.
        QCoreApplication::quit();
        return;
    }
    say(shortcuts.isRegistered(kShowCursorShortcutName) ? "registered true" : "registered false");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: hotkey_driver PREFERENCES_FILE" << std::endl;
        return 2;
    }
    JsonPreferencesStore store(QString::fromLocal8Bit(argv[1]));
    // Takes a factory rather than a registrar, so GlobalShortcuts decides when one is made. It
    // refers to the store, which is therefore declared first and destroyed last.
    GlobalShortcuts shortcuts(store, [] { return std::make_unique<X11HotKeyRegistrar>(); });
    shortcuts.onKeyDown(kShowCursorShortcutName, [] { say("pressed"); });

    // The callback holds a reference to the shortcuts, so this object has to be destroyed before
    // them, which its later declaration ensures.
    const spotlark::testing::StdinCommands commands(
        [&](const std::string& line) { runCommand(line, shortcuts); });
    say(shortcuts.isRegistered(kShowCursorShortcutName) ? "ready registered true"
                                                        : "ready registered false");
    return app.exec();
}
