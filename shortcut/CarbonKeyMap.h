#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/HotKeyRegistrar.h"
#include "shortcut/ShortcutValue.h"

namespace spotlark {

// The original desktop's modifier masks, as stored.
inline constexpr std::uint32_t kCarbonCommand = 256;
inline constexpr std::uint32_t kCarbonShift = 512;
inline constexpr std::uint32_t kCarbonOption = 2048;
inline constexpr std::uint32_t kCarbonControl = 4096;

// The core X modifier bits (X.h), spelled out so this mapping needs no X headers.
inline constexpr std::uint32_t kXShiftMask = 1u << 0;
inline constexpr std::uint32_t kXLockMask = 1u << 1;
inline constexpr std::uint32_t kXControlMask = 1u << 2;
inline constexpr std::uint32_t kXMod1Mask = 1u << 3;  // Alt
inline constexpr std::uint32_t kXMod3Mask = 1u << 5;  // Hyper on some maps
inline constexpr std::uint32_t kXMod4Mask = 1u << 6;  // Super
inline constexpr std::uint32_t kXMod5Mask = 1u << 7;  // AltGr (ISO_Level3_Shift)

// One physical key: its virtual key code on the original desktop and its Linux evdev code.
struct KeyPosition {
    std::uint32_t carbonKeyCode;
    std::uint32_t evdevCode;
};

// Every key a recorded shortcut can name, by physical position.
std::span<const KeyPosition> carbonKeyTable();

// X key codes are evdev codes plus 8 under the evdev XKB key codes every current X server uses.
std::optional<std::uint32_t> xKeyCodeFromCarbon(std::uint32_t carbonKeyCode);
std::optional<std::uint32_t> carbonKeyCodeFromX(std::uint32_t xKeyCode);

// None when the stored mask holds bits other than the four modifiers: such a combination
// cannot be pressed here, so it must not be grabbed as something else.
std::optional<std::uint32_t> xModifiersFromCarbon(std::uint32_t carbonModifiers);
// Lock and the other X modifiers have no stored counterpart and are left out.
std::uint32_t carbonModifiersFromX(std::uint32_t xModifiers);

// The combination to grab for a stored shortcut, none when it names no key of this keyboard.
std::optional<KeyCombination> keyCombinationFor(const ShortcutValue& shortcut);

}  // namespace spotlark
