#pragma once

#include <QString>

#include "platform/KeyboardLayout.h"
#include "shortcut/ShortcutValue.h"

namespace spotlark {

// How a shortcut reads to the user: "Ctrl+Alt+Shift+Super+" in that order, then the key as
// the current layout labels it ("F", "É"), or its name for keys that type nothing ("F5",
// "Page Up"). Keypad keys read "Num 5".
QString shortcutText(const ShortcutValue& value, const KeyboardLayout& layout);

}  // namespace spotlark
