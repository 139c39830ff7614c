#pragma once

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/x11/XcbConnection.h"

namespace spotlark {

// Watches the root window on a connection of its own: whether a compositing manager runs
// (someone owns the _NET_WM_CM_S<screen> selection) and, while asked to, which top-level
// windows are mapped or restacked. Selecting these on Qt's connection would hand Qt events
// it reacts to expensively (it re-reads the screens on every root ConfigureNotify).
class RootWindowWatcher final : public QObject {
    Q_OBJECT
public:
    explicit RootWindowWatcher(QObject* parent = nullptr);

    bool isCompositing() const { return compositing_; }

    // Stacking events cost a wake-up for every window move on the desktop: only while the
    // overlay is shown.
    void setWatchingStacking(bool watching);

    // Reads what has arrived now, then lets events wait in the socket until the overlay has
    // been still for a short pause, reading them every half pause meanwhile: while the overlay
    // follows the pointer, each of its own moves would otherwise wake us once, for an event
    // we ignore.
    void batchEventsWhileBusy();
    // Asked when a batch would end: how long ago the overlay was last moved from elsewhere
    // than the calls above, if it was; such a move must put it back on top. Within a pause,
    // the batch goes on, read less often, and the stacking events are not asked for: each of
    // those moves would cost the X server a write to us. Once the moves stop, they are asked
    // for again, and the window then on top is reported.
    using SinceMoved = std::function<std::optional<std::chrono::milliseconds>()>;
    void setSinceMovedElsewhere(SinceMoved sinceMoved) { sinceMoved_ = std::move(sinceMoved); }

signals:
    void compositingChanged(bool compositing);
    // A top-level window was mapped; new windows go to the top of the stack.
    void windowMapped(quint32 window);
    // A top-level window now sits directly above `sibling` (XCB_WINDOW_NONE: at the bottom).
    void windowRestacked(quint32 window, quint32 sibling);
    // A top-level window is on top of the stack: a circulate request put it there, or it was
    // found there when the stacking events were asked for again.
    void windowOnTop(quint32 window);

private:
    void handle(const xcb_generic_event_t& event);
    void setCompositing(bool compositing);
    void renewBatch(int nextReadMs);
    void selectStacking(bool selected);
    void reportWindowOnTop();

    XcbConnection connection_;
    QTimer batchEnd_;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    std::uint8_t selectionNotifyType_ = 0;
    bool compositing_ = false;
    bool watchingStacking_ = false;
    bool stackingSelected_ = false;
    // When the batch last read its events and moved its end on.
    QElapsedTimer batchRenewed_;
    SinceMoved sinceMoved_;
};

}  // namespace spotlark
