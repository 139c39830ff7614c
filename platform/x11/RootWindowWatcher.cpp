#include "platform/x11/RootWindowWatcher.h"

#include <xcb/xfixes.h>

#include <QtDebug>
#include <cstdlib>

namespace spotlark {
namespace {

// Selection events came with XFixes 1; ask for what the server has, up to 5.
constexpr std::uint32_t kXFixesVersion = 5;
// How long events may wait once the moves stop; a window mapped over the overlay waits
// at most this long for its raise, which is rate-limited more coarsely anyway.
constexpr int kBatchEndMs = 40;
// How often a batch looks whether the overlay is still moved from elsewhere: each such move
// puts it back on top, so only a window mapped over it after its last move waits, as long as
// raises are rate-limited anyway.
constexpr int kMovedElsewhereReadMs = 100;

}  // namespace

RootWindowWatcher::RootWindowWatcher(QObject* parent) : QObject(parent) {
    if (!connection_.isValid()) {
        qWarning("Cannot watch the X server's root window; assuming no compositor");
        return;
    }
    xcb_connection_t* c = connection_.get();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        qWarning("The X server lacks XFixes; assuming no compositor");
        return;
    }
    std::free(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, kXFixesVersion, 0), nullptr));
    selectionNotifyType_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    compositorSelection_ =
        connection_.internAtom("_NET_WM_CM_S" + QByteArray::number(connection_.screenNumber()));

    connection_.setEventHandler([this](const xcb_generic_event_t& event) { handle(event); });
    batchEnd_.setSingleShot(true);
    connect(&batchEnd_, &QTimer::timeout, this, [this] {
        const std::optional<std::chrono::milliseconds> since =
            sinceMoved_ ? sinceMoved_() : std::nullopt;
        if (since && since->count() < kBatchEndMs) {
            selectStacking(false);
            renewBatch(kMovedElsewhereReadMs);
        } else {
            if (watchingStacking_ && !stackingSelected_) {
                selectStacking(true);
                reportWindowOnTop();
            }
            connection_.setPaused(false);
        }
    });
    xcb_xfixes_select_selection_input(c, connection_.root(), compositorSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked after selecting the events, so an owner change in between is not missed.
    auto* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, compositorSelection_), nullptr);
    compositing_ = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    connection_.dispatchPending();
}

void RootWindowWatcher::setWatchingStacking(bool watching) {
    if (!connection_.isValid()) return;
    watchingStacking_ = watching;
    selectStacking(watching);
}

void RootWindowWatcher::selectStacking(bool selected) {
    if (selected == stackingSelected_) return;
    stackingSelected_ = selected;
    const std::uint32_t mask = selected ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(connection_.get(), connection_.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_.get());
}

// Asked after the events are selected again, so that nothing mapped or raised in between is
// missed. The children come bottom first; unmapped ones cover nothing.
void RootWindowWatcher::reportWindowOnTop() {
    xcb_connection_t* c = connection_.get();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (viewable) {
            emit windowOnTop(children[i]);
            break;
        }
    }
    std::free(tree);
}

// Called on every move, up to 120 times a second. Within half a pause of the last renewal it
// returns at once; otherwise it reads what waited and moves the end of the batch on, so that
// the batch's timer fires only once the moves stop.
void RootWindowWatcher::batchEventsWhileBusy() {
    if (!connection_.isValid()) return;
    if (batchEnd_.isActive() && batchRenewed_.elapsed() < kBatchEndMs / 2) return;
    renewBatch(kBatchEndMs);
}

// The batch is renewed before its events are handled: handling one of our own moves asks to
// batch, which must find the batch going rather than renew it again from within.
void RootWindowWatcher::renewBatch(int nextReadMs) {
    connection_.setPaused(true);
    batchEnd_.start(nextReadMs);
    batchRenewed_.start();
    connection_.dispatchPending();
}

void RootWindowWatcher::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    if (selectionNotifyType_ != 0 && type == selectionNotifyType_) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.selection == compositorSelection_) {
            setCompositing(notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                           notify.owner != XCB_WINDOW_NONE);
        }
        return;
    }
    switch (type) {
        case XCB_MAP_NOTIFY: {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (map.event == connection_.root()) emit windowMapped(map.window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.event == connection_.root() && configure.window != configure.event) {
                emit windowRestacked(configure.window, configure.above_sibling);
            }
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto& circulate = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
            if (circulate.event == connection_.root() && circulate.place == XCB_PLACE_ON_TOP) {
                emit windowOnTop(circulate.window);
            }
            break;
        }
        default:
            break;
    }
}

void RootWindowWatcher::setCompositing(bool compositing) {
    if (compositing == compositing_) return;
    compositing_ = compositing;
    emit compositingChanged(compositing);
}

}  // namespace spotlark
