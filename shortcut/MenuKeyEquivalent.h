#pragma once

#include <QString>
#include <vector>

#include "shortcut/ShortcutValue.h"

namespace spotlark {

// A combination one of Spotlark's own menu items answers to. The recorder refuses these, so
// the flash never steals a key the menus use.
struct MenuKeyEquivalent {
    QString title;
    ShortcutValue value;
};

// Every key equivalent in Spotlark's menus: "Settings…" on Ctrl+, (the comma key).
std::vector<MenuKeyEquivalent> spotlarkMenuKeyEquivalents();

}  // namespace spotlark
