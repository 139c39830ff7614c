#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "shortcut/MenuKeyEquivalent.h"
#include "shortcut/ShortcutValue.h"

namespace spotlark {

// A key press as the recorder sees it: Qt's key, and the X key code and modifier state.
struct RecorderKeyPress {
    int qtKey = 0;
    std::uint32_t xKeyCode = 0;
    std::uint32_t xModifiers = 0;
};

enum class RecorderKeyOutcome {
    Ignore,        // a modifier key on its own: wait for the real key
    EndCapture,    // Tab: capturing ends, the focus moves on
    Clear,         // Backspace: the shortcut is removed, capturing goes on
    Cancel,        // Escape: capturing ends, nothing changes
    Beep,          // not a shortcut anyone could use, or one we cannot store
    MenuConflict,  // one of Spotlark's own menu items answers to it
    Candidate,     // usable, unless another program holds it
};

struct RecorderKeyDecision {
    RecorderKeyOutcome outcome = RecorderKeyOutcome::Ignore;
    ShortcutValue value;
    QString menuItemTitle;
};

// The recorder's rules, checked in this order: Tab, Backspace and Escape without modifiers;
// keys or modifiers (AltGr) the stored form cannot name; keys without Ctrl, Alt or Super (Shift
// alone allowed) other than the function keys, which beep; a menu item's combination; otherwise a
// candidate. Arrows, Home, End, Page Up, Page Down, Delete and Insert count like function keys, as
// the stored form's original keyboard flags them (its fn and Help keys).
RecorderKeyDecision decideRecorderKey(const RecorderKeyPress& press,
                                      std::span<const MenuKeyEquivalent> menuItems);

}  // namespace spotlark
