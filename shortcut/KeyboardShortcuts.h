#pragma once

#include <QString>
#include <functional>

namespace spotlark {

// The one named global shortcut: flash the overlay at the pointer. It has no default.
inline const QString kShowCursorShortcutName = QStringLiteral("showCursor");

// Named global shortcuts whose key combinations the user records. Handlers run on the main
// thread, once per key press, while the name has a combination assigned.
class KeyboardShortcuts {
public:
    KeyboardShortcuts() = default;
    KeyboardShortcuts(const KeyboardShortcuts&) = delete;
    KeyboardShortcuts& operator=(const KeyboardShortcuts&) = delete;
    virtual ~KeyboardShortcuts() = default;

    // Kept for the rest of the process.
    virtual void onKeyDown(const QString& name, std::function<void()> handler) = 0;
};

}  // namespace spotlark
