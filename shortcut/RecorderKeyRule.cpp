#include "shortcut/RecorderKeyRule.h"

#include <Qt>
#include <algorithm>
#include <array>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {
namespace {

constexpr std::array kModifierOnlyKeys{
    Qt::Key_Shift,   Qt::Key_Control,  Qt::Key_Alt,         Qt::Key_Meta,
    Qt::Key_Super_L, Qt::Key_Super_R,  Qt::Key_Hyper_L,     Qt::Key_Hyper_R,
    Qt::Key_AltGr,   Qt::Key_CapsLock, Qt::Key_Mode_switch,
};

// Keys that carry the original keyboard's fn (or Help) flag by themselves: F1 to F20, the
// arrows, Home, End, Page Up, Page Down, Forward Delete and Help (where Insert sits).
constexpr std::array<std::uint32_t, 30> kFunctionFlagKeys{
    0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D,
    0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A, 0x40, 0x4F, 0x50, 0x5A,  // F1 to F20
    0x7B, 0x7C, 0x7D, 0x7E,                                      // arrows
    0x73, 0x77, 0x74, 0x79,                                      // Home, End, Page Up, Page Down
    0x75, 0x72,                                                  // Forward Delete, Help
};

// Held modifiers the stored form has no mask for: Mod3 and Mod5, where X keyboard maps put
// AltGr (ISO_Level3_Shift), Hyper and the like. Lock and Mod2 (Num Lock) are latched states,
// not part of a combination, and are left out as the grab leaves them out.
constexpr std::uint32_t kUnstorableXModifiers = kXMod3Mask | kXMod5Mask;

}  // namespace

RecorderKeyDecision decideRecorderKey(const RecorderKeyPress& press,
                                      std::span<const MenuKeyEquivalent> menuItems) {
    if (std::ranges::find(kModifierOnlyKeys, press.qtKey) != kModifierOnlyKeys.end()) {
        return {RecorderKeyOutcome::Ignore, {}, {}};
    }
    const std::uint32_t modifiers = carbonModifiersFromX(press.xModifiers);
    if (modifiers == 0) {
        if (press.qtKey == Qt::Key_Tab) return {RecorderKeyOutcome::EndCapture, {}, {}};
        if (press.qtKey == Qt::Key_Backspace) return {RecorderKeyOutcome::Clear, {}, {}};
        if (press.qtKey == Qt::Key_Escape) return {RecorderKeyOutcome::Cancel, {}, {}};
    }
    const auto keyCode = carbonKeyCodeFromX(press.xKeyCode);
    // Storing AltGr+Ctrl+F as Ctrl+F would grab a combination the user did not press.
    if (!keyCode || (press.xModifiers & kUnstorableXModifiers) != 0) {
        return {RecorderKeyOutcome::Beep, {}, {}};
    }
    const bool hasCommandModifier = (modifiers & ~kCarbonShift) != 0;
    const bool isFunctionKey =
        std::ranges::find(kFunctionFlagKeys, *keyCode) != kFunctionFlagKeys.end();
    if (!hasCommandModifier && !isFunctionKey) return {RecorderKeyOutcome::Beep, {}, {}};
    const ShortcutValue value{*keyCode, modifiers};
    for (const auto& item : menuItems) {
        if (item.value == value) return {RecorderKeyOutcome::MenuConflict, value, item.title};
    }
    return {RecorderKeyOutcome::Candidate, value, {}};
}

}  // namespace spotlark
