/*
 * Balances hide and show calls by counting them, so the cursor returns only with the last show.
 */
#include "platform/wayland/WaylandSystemCursor.h"

#include "platform/wayland/CompositorBridge.h"

namespace spotlark {

WaylandSystemCursor::WaylandSystemCursor(CompositorBridge& bridge, QObject* parent)
    : QObject(parent), bridge_(bridge) {
    connect(&bridge_, &CompositorBridge::cursorRestored, this,
            &WaylandSystemCursor::handleRestored);
}

WaylandSystemCursor::~WaylandSystemCursor() {
    bridge_.setCursorHidden(false);
}

void WaylandSystemCursor::hide() {
    ++hideCount_;
    bridge_.setCursorHidden(true);
}

void WaylandSystemCursor::show() {
    // A surplus show is ignored, so the count never goes below zero.
    if (hideCount_ == 0) return;
    if (--hideCount_ == 0) bridge_.setCursorHidden(false);
}

void WaylandSystemCursor::setRestoredHandler(std::function<void()> handler) {
    restoredHandler_ = std::move(handler);
}

void WaylandSystemCursor::handleRestored() {
    if (hideCount_ == 0) return;
    // Cleared before the handler runs, so a hide made from inside it counts from one again.
    hideCount_ = 0;
    if (restoredHandler_) restoredHandler_();
}

}  // namespace spotlark
