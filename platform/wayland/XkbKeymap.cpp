/*
 * Turns X key codes into key symbols, characters and accelerator text through one keymap compiled
 * at construction; the character and accelerator lookups both go through keysymOf, so they agree
 * on the key's unmodified symbol.
 */
#include "platform/wayland/XkbKeymap.h"

#include <X11/X.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

namespace spotlark {

XkbKeymap::XkbKeymap()
    : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref),
      keymap_(nullptr, &xkb_keymap_unref) {
    // If the context or the keymap cannot be made, keymap_ stays null and each lookup reports no
    // symbol.
    if (context_) {
        keymap_.reset(
            xkb_keymap_new_from_names(context_.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
}

XkbKeymap::~XkbKeymap() = default;

std::uint32_t XkbKeymap::keysymOf(std::uint32_t xKeyCode) const {
    if (!keymap_) return 0;
    const xkb_keysym_t* symbols = nullptr;
    // The symbols belong to the keymap and must not be freed; of several, the first is taken.
    const int count = xkb_keymap_key_get_syms_by_level(keymap_.get(), xKeyCode, 0, 0, &symbols);
    return count > 0 ? symbols[0] : 0;
}

QString XkbKeymap::characterOf(std::uint32_t xKeyCode) const {
    const std::uint32_t character = xkb_keysym_to_utf32(keysymOf(xKeyCode));
    // A symbol without a character converts to 0 and is dropped here, as are control characters
    // such as Return's 0x0d.
    if (character < 0x20 || character == 0x7f) return {};
    const char32_t text[] = {character};
    return QString::fromUcs4(text, 1);
}

QString acceleratorFor(const KeyCombination& combination, const XkbKeymap& keymap) {
    const std::uint32_t keysym = keymap.keysymOf(combination.keyCode);
    std::array<char, 64> name{};
    if (keysym == 0 || xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0) return {};
    struct Modifier {
        std::uint32_t mask;
        const char* text;
    };
    static constexpr std::array kModifiers{
        Modifier{ShiftMask, "<Shift>"}, Modifier{ControlMask, "<Control>"},
        Modifier{Mod1Mask, "<Alt>"}, Modifier{Mod4Mask, "<Super>"}};
    QString accelerator;
    // Table order fixes the text's order; modifier bits outside the table, such as Caps Lock, are
    // ignored.
    for (const Modifier& modifier : kModifiers) {
        if (combination.modifiers & modifier.mask) accelerator += QLatin1String(modifier.text);
    }
    return accelerator + QString::fromLatin1(name.data());
}

}  // namespace spotlark
