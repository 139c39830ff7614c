#pragma once

#include <QString>
#include <cstdint>

namespace spotlark {

// The user's current keyboard layout, for naming keys the way their keyboard labels them.
class KeyboardLayout {
public:
    KeyboardLayout() = default;
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;
    virtual ~KeyboardLayout() = default;

    // The text the X key code types without modifiers; empty when it types none.
    virtual QString characterOf(std::uint32_t xKeyCode) const = 0;
};

}  // namespace spotlark
