#pragma once

// PlaceNextWindow in KWin: waits a moment for the next top-level window of Spotlark's process,
// moves it beside the anchor by the rule Spotlark's panel follows on X11, and holds it there:
// each time the window changes size it is placed again, until it closes, someone else moves it
// or the placement is cancelled. Nothing is connected to KWin while no request waits and no
// window is held.

#include <QObject>
#include <QRect>
#include <QTimer>

#include <vector>

namespace KWin {
class EffectWindow;
}

namespace Spotlark::KWinBridge {

class NextWindowPlacer final : public QObject
{
    Q_OBJECT

public:
    NextWindowPlacer();

    // Replaces any request waiting and lets go of the window held; `pid` 0 moves nothing.
    void placeNext(const QRect &anchor, qint64 pid);
    // Drops the request waiting and lets go of the window held.
    void cancel();

private:
    void stopWaiting();
    void windowAdded(KWin::EffectWindow *window);
    void hold(KWin::EffectWindow *window);
    void place();
    void frameChanged(KWin::EffectWindow *window);
    void letGoOf(KWin::EffectWindow *window);
    void release();

    QTimer m_expiry;
    QMetaObject::Connection m_added;
    QRect m_anchor;
    qint64 m_pid = 0;
    KWin::EffectWindow *m_held = nullptr;
    // Where the held window was put last, to tell the plugin's own moves from anyone else's.
    QRect m_placed;
    std::vector<QMetaObject::Connection> m_holding;
};

} // namespace Spotlark::KWinBridge
