#include "shortcut/CarbonKeyMap.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace spotlark {
namespace {

constexpr std::uint32_t kEvdevToXOffset = 8;

// Virtual key codes of the original desktop (its HIToolbox key table), paired with the key in
// the same place on a PC keyboard. Apple's Help key sits where Insert is, its keypad Clear
// where Num Lock is, and its F13 to F15 where Print Screen, Scroll Lock and Pause are, but
// those produce the F-key codes, so F13 to F20 map to F13 to F20. The ISO section key is the
// extra key beside the left Shift. The JIS Eisu and Kana keys sit beside the space bar, where
// a PC's Japanese keyboard has Muhenkan and Henkan.
constexpr std::array kTable{
    // Letters.
    KeyPosition{0x00, KEY_A},
    KeyPosition{0x01, KEY_S},
    KeyPosition{0x02, KEY_D},
    KeyPosition{0x03, KEY_F},
    KeyPosition{0x04, KEY_H},
    KeyPosition{0x05, KEY_G},
    KeyPosition{0x06, KEY_Z},
    KeyPosition{0x07, KEY_X},
    KeyPosition{0x08, KEY_C},
    KeyPosition{0x09, KEY_V},
    KeyPosition{0x0B, KEY_B},
    KeyPosition{0x0C, KEY_Q},
    KeyPosition{0x0D, KEY_W},
    KeyPosition{0x0E, KEY_E},
    KeyPosition{0x0F, KEY_R},
    KeyPosition{0x10, KEY_Y},
    KeyPosition{0x11, KEY_T},
    KeyPosition{0x1F, KEY_O},
    KeyPosition{0x20, KEY_U},
    KeyPosition{0x22, KEY_I},
    KeyPosition{0x23, KEY_P},
    KeyPosition{0x25, KEY_L},
    KeyPosition{0x26, KEY_J},
    KeyPosition{0x28, KEY_K},
    KeyPosition{0x2D, KEY_N},
    KeyPosition{0x2E, KEY_M},
    // Digit row.
    KeyPosition{0x12, KEY_1},
    KeyPosition{0x13, KEY_2},
    KeyPosition{0x14, KEY_3},
    KeyPosition{0x15, KEY_4},
    KeyPosition{0x17, KEY_5},
    KeyPosition{0x16, KEY_6},
    KeyPosition{0x1A, KEY_7},
    KeyPosition{0x1C, KEY_8},
    KeyPosition{0x19, KEY_9},
    KeyPosition{0x1D, KEY_0},
    KeyPosition{0x1B, KEY_MINUS},
    KeyPosition{0x18, KEY_EQUAL},
    // Punctuation.
    KeyPosition{0x21, KEY_LEFTBRACE},
    KeyPosition{0x1E, KEY_RIGHTBRACE},
    KeyPosition{0x29, KEY_SEMICOLON},
    KeyPosition{0x27, KEY_APOSTROPHE},
    KeyPosition{0x2A, KEY_BACKSLASH},
    KeyPosition{0x2B, KEY_COMMA},
    KeyPosition{0x2F, KEY_DOT},
    KeyPosition{0x2C, KEY_SLASH},
    KeyPosition{0x32, KEY_GRAVE},
    KeyPosition{0x0A, KEY_102ND},
    // Editing and whitespace.
    KeyPosition{0x24, KEY_ENTER},
    KeyPosition{0x30, KEY_TAB},
    KeyPosition{0x31, KEY_SPACE},
    KeyPosition{0x33, KEY_BACKSPACE},
    KeyPosition{0x35, KEY_ESC},
    KeyPosition{0x75, KEY_DELETE},
    KeyPosition{0x72, KEY_INSERT},
    // Navigation.
    KeyPosition{0x73, KEY_HOME},
    KeyPosition{0x77, KEY_END},
    KeyPosition{0x74, KEY_PAGEUP},
    KeyPosition{0x79, KEY_PAGEDOWN},
    KeyPosition{0x7B, KEY_LEFT},
    KeyPosition{0x7C, KEY_RIGHT},
    KeyPosition{0x7D, KEY_DOWN},
    KeyPosition{0x7E, KEY_UP},
    // Function keys.
    KeyPosition{0x7A, KEY_F1},
    KeyPosition{0x78, KEY_F2},
    KeyPosition{0x63, KEY_F3},
    KeyPosition{0x76, KEY_F4},
    KeyPosition{0x60, KEY_F5},
    KeyPosition{0x61, KEY_F6},
    KeyPosition{0x62, KEY_F7},
    KeyPosition{0x64, KEY_F8},
    KeyPosition{0x65, KEY_F9},
    KeyPosition{0x6D, KEY_F10},
    KeyPosition{0x67, KEY_F11},
    KeyPosition{0x6F, KEY_F12},
    KeyPosition{0x69, KEY_F13},
    KeyPosition{0x6B, KEY_F14},
    KeyPosition{0x71, KEY_F15},
    KeyPosition{0x6A, KEY_F16},
    KeyPosition{0x40, KEY_F17},
    KeyPosition{0x4F, KEY_F18},
    KeyPosition{0x50, KEY_F19},
    KeyPosition{0x5A, KEY_F20},
    // Keypad.
    KeyPosition{0x52, KEY_KP0},
    KeyPosition{0x53, KEY_KP1},
    KeyPosition{0x54, KEY_KP2},
    KeyPosition{0x55, KEY_KP3},
    KeyPosition{0x56, KEY_KP4},
    KeyPosition{0x57, KEY_KP5},
    KeyPosition{0x58, KEY_KP6},
    KeyPosition{0x59, KEY_KP7},
    KeyPosition{0x5B, KEY_KP8},
    KeyPosition{0x5C, KEY_KP9},
    KeyPosition{0x41, KEY_KPDOT},
    KeyPosition{0x43, KEY_KPASTERISK},
    KeyPosition{0x45, KEY_KPPLUS},
    KeyPosition{0x4E, KEY_KPMINUS},
    KeyPosition{0x4B, KEY_KPSLASH},
    KeyPosition{0x4C, KEY_KPENTER},
    KeyPosition{0x51, KEY_KPEQUAL},
    KeyPosition{0x47, KEY_NUMLOCK},
    // Volume keys.
    KeyPosition{0x48, KEY_VOLUMEUP},
    KeyPosition{0x49, KEY_VOLUMEDOWN},
    KeyPosition{0x4A, KEY_MUTE},
    // Japanese keyboards.
    KeyPosition{0x5D, KEY_YEN},
    KeyPosition{0x5E, KEY_RO},
    KeyPosition{0x5F, KEY_KPJPCOMMA},
    KeyPosition{0x66, KEY_MUHENKAN},
    KeyPosition{0x68, KEY_HENKAN},
};

struct ModifierPair {
    std::uint32_t carbon;
    std::uint32_t x;
};

constexpr std::array kModifiers{
    ModifierPair{kCarbonCommand, kXMod4Mask},
    ModifierPair{kCarbonShift, kXShiftMask},
    ModifierPair{kCarbonOption, kXMod1Mask},
    ModifierPair{kCarbonControl, kXControlMask},
};

}  // namespace

std::span<const KeyPosition> carbonKeyTable() {
    return kTable;
}

std::optional<std::uint32_t> xKeyCodeFromCarbon(std::uint32_t carbonKeyCode) {
    const auto* found = std::ranges::find(kTable, carbonKeyCode, &KeyPosition::carbonKeyCode);
    if (found == kTable.end()) return std::nullopt;
    return found->evdevCode + kEvdevToXOffset;
}

std::optional<std::uint32_t> carbonKeyCodeFromX(std::uint32_t xKeyCode) {
    if (xKeyCode < kEvdevToXOffset) return std::nullopt;
    const auto* found =
        std::ranges::find(kTable, xKeyCode - kEvdevToXOffset, &KeyPosition::evdevCode);
    if (found == kTable.end()) return std::nullopt;
    return found->carbonKeyCode;
}

std::optional<std::uint32_t> xModifiersFromCarbon(std::uint32_t carbonModifiers) {
    std::uint32_t x = 0;
    for (const auto& pair : kModifiers) {
        if (carbonModifiers & pair.carbon) {
            x |= pair.x;
            carbonModifiers &= ~pair.carbon;
        }
    }
    if (carbonModifiers != 0) return std::nullopt;
    return x;
}

std::uint32_t carbonModifiersFromX(std::uint32_t xModifiers) {
    std::uint32_t carbon = 0;
    for (const auto& pair : kModifiers) {
        if (xModifiers & pair.x) carbon |= pair.carbon;
    }
    return carbon;
}

std::optional<KeyCombination> keyCombinationFor(const ShortcutValue& shortcut) {
    const auto keyCode = xKeyCodeFromCarbon(shortcut.carbonKeyCode);
    const auto modifiers = xModifiersFromCarbon(shortcut.carbonModifiers);
    if (!keyCode || !modifiers) return std::nullopt;
    return KeyCombination{*keyCode, *modifiers};
}

}  // namespace spotlark
