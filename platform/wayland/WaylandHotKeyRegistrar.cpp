/*
 * Shares the bridge's single shortcut among several registrars by keeping them in a stack. The
 * last holder's accelerator is the one set on the bridge, and a press is passed to that holder
 * alone. Holders are raw pointers, so a registrar takes itself out when destroyed, and the slot
 * must outlive its registrars.
 */
#include "platform/wayland/WaylandHotKeyRegistrar.h"

#include <algorithm>

#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/XkbKeymap.h"

namespace spotlark {

WaylandShortcutSlot::WaylandShortcutSlot(CompositorBridge& bridge, const XkbKeymap& keymap,
                                         QObject* parent)
    : QObject(parent), bridge_(bridge), keymap_(keymap) {
    connect(&bridge_, &CompositorBridge::shortcutPressed, this,
            &WaylandShortcutSlot::handlePressed);
}

bool WaylandShortcutSlot::take(WaylandHotKeyRegistrar& registrar,
                               const KeyCombination& combination) {
    // Dropping the earlier entry first keeps a registrar in the stack at most once. If the new
    // combination then fails, it holds nothing.
    release(registrar);
    const QString accelerator = acceleratorFor(combination, keymap_);
    if (accelerator.isEmpty()) return false;
    if (!bridge_.setShortcut(accelerator)) {
        // Refused: whoever held the slot before keeps it.
        if (!holders_.empty())
            bridge_.setShortcut(holders_.back().accelerator);
        else
            bridge_.setShortcut({});
        return false;
    }
    holders_.push_back({&registrar, accelerator});
    return true;
}

void WaylandShortcutSlot::release(WaylandHotKeyRegistrar& registrar) {
    const auto held = std::find_if(holders_.begin(), holders_.end(),
                                   [&](const Holder& h) { return h.registrar == &registrar; });
    if (held == holders_.end()) return;
    // Worked out before the erase, which invalidates the iterator. With A then B held, releasing A
    // leaves the bridge alone, while releasing B sets A's accelerator again.
    const bool wasCurrent = std::next(held) == holders_.end();
    holders_.erase(held);
    if (!wasCurrent) return;
    bridge_.setShortcut(holders_.empty() ? QString() : holders_.back().accelerator);
}

void WaylandShortcutSlot::handlePressed() {
    if (!holders_.empty()) emit holders_.back().registrar->pressed();
}

WaylandHotKeyRegistrar::WaylandHotKeyRegistrar(WaylandShortcutSlot& slot, QObject* parent)
    : HotKeyRegistrar(parent), slot_(slot) {}

WaylandHotKeyRegistrar::~WaylandHotKeyRegistrar() {
    slot_.release(*this);
}

bool WaylandHotKeyRegistrar::registerCombination(const KeyCombination& combination) {
    return slot_.take(*this, combination);
}

void WaylandHotKeyRegistrar::unregisterCombination() {
    slot_.release(*this);
}

}  // namespace spotlark
