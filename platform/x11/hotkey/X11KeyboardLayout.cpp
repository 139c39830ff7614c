/*
 * Finds the character on a key by opening a short-lived connection to $DISPLAY, fetching the key
 * map and converting the key's symbol to Unicode.
 */
#include "platform/x11/hotkey/X11KeyboardLayout.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace spotlark {

QString X11KeyboardLayout::characterOf(std::uint32_t xKeyCode) const {
    // X key codes are eight bits wide; without this check the cast below would turn 294 into 38
    // and name another key.
    if (xKeyCode > 255) return {};
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the deleter still runs.
    if (xcb_connection_has_error(connection.get())) return {};
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection.get()), &xcb_key_symbols_free);
    if (!symbols) return {};
    // Column 0: the first group's unshifted symbol, the one printed on the key cap.
    const xcb_keysym_t keysym =
        xcb_key_symbols_get_keysym(symbols.get(), static_cast<xcb_keycode_t>(xKeyCode), 0);
    const std::uint32_t character = xkb_keysym_to_utf32(keysym);
    // Keys without a character convert to 0, while Escape gives 0x1b and Delete 0x7f; none of them
    // can be drawn as text.
    if (character < 0x20 || character == 0x7f) return {};
    const char32_t text[] = {character};
    return QString::fromUcs4(text, 1);
}

}  // namespace spotlark
