#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/HotKeyRegistrar.h"
#include "platform/KeyboardLayout.h"

struct xkb_context;
struct xkb_keymap;

namespace spotlark {

// A keyboard layout compiled by xkbcommon from the layout names the session gives
// (XKB_DEFAULT_LAYOUT and its siblings; US English without them). A Wayland client learns the
// compositor's own keymap only with a keyboard focus, so this is what names keys otherwise.
class XkbKeymap final : public KeyboardLayout {
public:
    XkbKeymap();
    ~XkbKeymap() override;

    // The key's symbol without modifiers in the first group; 0 when it has none.
    std::uint32_t keysymOf(std::uint32_t xKeyCode) const;
    QString characterOf(std::uint32_t xKeyCode) const override;

private:
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap_;
};

// The combination as the bridge's accelerator text: modifiers in angle brackets, then the key
// symbol's name ("<Control><Alt>l"); empty when the key has no symbol in this layout.
QString acceleratorFor(const KeyCombination& combination, const XkbKeymap& keymap);

}  // namespace spotlark
